#include "quarter/FormAggiorna.h"

#include "config/OpenRegisterConnection.h"
#include "platform/GuardedWork.h"
#include "data/CategoryList.h"
#include "data/DateText.h"
#include "data/ExpenseTable.h"
#include "data/FieldText.h"
#include "data/PeriodTable.h"
#include "platform/BusyCursor.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Resources.h"
#include "data/PeriodChoices.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/ShowStatement.h"
#include "ui_FormAggiorna.h"

#include <QGuiApplication>
#include <QScreen>

// Resources of a static library are registered by hand.
static void initQuarterResources()
{
    Q_INIT_RESOURCE(quarter);
}

namespace brevandia {

namespace {

const QString kAlreadyInRegister = QStringLiteral("Trimestre già inserito nel registro!");
const QString kChoosePeriod = QStringLiteral(
    "Scegli prima l'anno e un periodo presente nel registro dall'elenco \"Periodo\".");

// "1 Trimestre 2026", as the questions name a period.
QString periodName(const QString& label, const QString& year)
{
    return label + QChar(' ') + year;
}

QString contentsText(const PeriodContents& contents)
{
    return QStringLiteral("%1 RIA, %2 volontari e %3 voci di spesa")
        .arg(contents.rias)
        .arg(contents.volunteers)
        .arg(contents.items);
}

} // namespace

FormAggiorna::FormAggiorna(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      ui_((initGuiResources(), initQuarterResources(), std::make_unique<Ui::FormAggiorna>()))
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Typed texts are read as they stand; they never become entries of the lists.
    for (QComboBox* combo : {ui_->Combo1, ui_->Combo2, ui_->Combo3})
        combo->setInsertPolicy(QComboBox::NoInsert);
    ui_->Combo2->addItems(PeriodChoices::labels());
    ui_->Combo2->setCurrentIndex(-1);
    ui_->Combo4->addItems(PeriodChoices::monthLabels());
    ui_->Combo5->addItems(PeriodChoices::monthLabels());
    resetMonthsFrame();
    ui_->Frame1->raise();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(ui_->Combo2, &QComboBox::activated, this, &FormAggiorna::Combo2_Click);
    connect(ui_->Combo4, &QComboBox::activated, this, &FormAggiorna::Combo4_Click);
    connect(ui_->Combo5, &QComboBox::activated, this, &FormAggiorna::Combo5_Click);
    connect(ui_->Com_OK, &QToolButton::clicked, this, &FormAggiorna::Com_OK_Click);
    connect(ui_->Cmd_ExitFrame, &QToolButton::clicked, this, &FormAggiorna::Cmd_ExitFrame_Click);
    connect(ui_->Com_AddTrim, &QToolButton::clicked, this, &FormAggiorna::Com_AddTrim_Click);
    connect(ui_->Com_ModTrim, &QToolButton::clicked, this, &FormAggiorna::Com_ModTrim_Click);
    connect(ui_->Com_DelTrim, &QToolButton::clicked, this, &FormAggiorna::Com_DelTrim_Click);
    connect(ui_->Com_Stampa, &QToolButton::clicked, this, &FormAggiorna::Com_Stampa_Click);
    connect(ui_->Cmd_Exit, &QToolButton::clicked, this, &FormAggiorna::Cmd_Exit_Click);

    connect(ui_->MSFlexGrid1, &ReadOnlyGrid::rowClicked, this, &FormAggiorna::MSFlexGrid1_Click);
    connect(ui_->Com_AddRIA, &QToolButton::clicked, this, &FormAggiorna::Com_AddRIA_Click);
    connect(ui_->Com_ModRIA, &QToolButton::clicked, this, &FormAggiorna::Com_ModRIA_Click);
    connect(ui_->Com_DelRIA, &QToolButton::clicked, this, &FormAggiorna::Com_DelRIA_Click);
    connect(ui_->Com_CancellaCampi, &QToolButton::clicked, this,
            &FormAggiorna::Com_CancellaCampi_Click);
    connect(ui_->Com_DettagliRIA, &QToolButton::clicked, this,
            &FormAggiorna::Com_DettagliRIA_Click);

    connect(ui_->Text_Cerca, &QLineEdit::returnPressed, this, &FormAggiorna::Text_Cerca_Confirmed);
    // Results of an earlier text are not those of the text being typed.
    connect(ui_->Text_Cerca, &QLineEdit::textEdited, this, &FormAggiorna::hideSearchList);
    connect(ui_->Lista_Cerca, &QListWidget::itemActivated, this,
            &FormAggiorna::Lista_Cerca_Picked);
    connect(ui_->Lista_Cerca, &QListWidget::itemClicked, this, &FormAggiorna::Lista_Cerca_Picked);
    ui_->Text_Cerca->installEventFilter(this);
    ui_->Lista_Cerca->installEventFilter(this);
    connect(ui_->Com_Riepiloghi, &QToolButton::clicked, this,
            &FormAggiorna::Com_Riepiloghi_Click);

    connect(ui_->Combo3, &QComboBox::activated, this, &FormAggiorna::Combo3_Click);
    connect(ui_->MSFlexGrid2, &ReadOnlyGrid::rowClicked, this, &FormAggiorna::MSFlexGrid2_Click);
    connect(ui_->Com_AddSpesa, &QToolButton::clicked, this, &FormAggiorna::Com_AddSpesa_Click);
    connect(ui_->Com_ModSpesa, &QToolButton::clicked, this, &FormAggiorna::Com_ModSpesa_Click);
    connect(ui_->Com_DelSpesa, &QToolButton::clicked, this, &FormAggiorna::Com_DelSpesa_Click);
    connect(ui_->Com_CancellaCampiSpese, &QToolButton::clicked, this,
            &FormAggiorna::Com_CancellaCampiSpese_Click);
}

FormAggiorna::~FormAggiorna() = default;

void FormAggiorna::load()
{
    guarded([this] {
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        LoadYearAndCategoryLists();
        ui_->Combo1->setEditText(QString::number(context_.clock.today().year()));
        ui_->Text_DataAgg->setText(today());
        ui_->Text_DataRIA->setText(today());
        ui_->Text_DataSpesa->setText(today());
    });
}

void FormAggiorna::guarded(const std::function<void()>& work)
{
    runGuarded(context_.dialogs, work);
}

QSqlDatabase FormAggiorna::db() const
{
    return requireOpen(connection_);
}

qint64 FormAggiorna::selectedKey(const ReadOnlyGrid& grid, const QString& nothingSelected)
{
    const int row = grid.selectedRowIndex();
    if (row < 0)
        throw Failure(nothingSelected);
    return FieldText::key(grid.cell(row, 0), QStringLiteral("ID"));
}

QString FormAggiorna::yearText() const
{
    return ui_->Combo1->currentText();
}

QString FormAggiorna::periodLabel() const
{
    return ui_->Combo2->currentText();
}

std::optional<PeriodRow> FormAggiorna::storedPeriod() const
{
    if (ui_->Text_Index->text().isEmpty())
        return std::nullopt;
    const qint64 id = FieldText::key(ui_->Text_Index->text(), QStringLiteral("Index"));
    const std::optional<PeriodRow> period = PeriodTable::findById(db(), id);
    if (!period)
        throw Failure(QStringLiteral("Il periodo caricato (Index %1) non è più nel registro: "
                                     "sceglierlo di nuovo dall'elenco \"Periodo\".")
                          .arg(id));
    return period;
}

bool FormAggiorna::showsPeriod(const PeriodRow& period) const
{
    return yearText().trimmed() == period.year &&
           PeriodTable::periodNumber(periodLabel()) == period.number.toInt();
}

QString FormAggiorna::shownPeriodName() const
{
    return periodName(periodLabel().trimmed(), yearText().trimmed());
}

PeriodRow FormAggiorna::loadedPeriod() const
{
    const std::optional<PeriodRow> period = storedPeriod();
    if (!period) {
        if (periodLabel().trimmed().isEmpty())
            throw Failure(QStringLiteral("Nessun periodo caricato: scegli l'anno e il periodo "
                                         "dall'elenco \"Periodo\"."));
        throw Failure(QStringLiteral("Il periodo %1 non è ancora nel registro: aggiungilo con il "
                                     "pulsante \"Aggiungi trimestre o periodo\" prima di inserire "
                                     "RIA, volontari o voci di spesa.")
                          .arg(shownPeriodName()));
    }
    if (!showsPeriod(*period))
        throw Failure(QStringLiteral("L'anno o il periodo mostrati (%1) non sono quelli del "
                                     "periodo caricato (%2). Scegli di nuovo il periodo "
                                     "dall'elenco \"Periodo\" prima di continuare.")
                          .arg(shownPeriodName(), periodName(period->label, period->year)));
    return *period;
}

void FormAggiorna::refreshTotals()
{
    if (ui_->Text_Index->text().isEmpty()) {
        ui_->Text_Contributo->clear();
        ui_->Text_TotaleImporto->clear();
        return;
    }
    ComputeTotalContribution();
    ui_->Text_TotaleImporto->setText(
        ExpenseTable::forPeriod(db(), yearText(), ui_->Text_TrimID->text()).total.text());
}

void FormAggiorna::showOutcome(const QString& text)
{
    ui_->Label_Esito->setText(text);
}

QString FormAggiorna::today() const
{
    return DateText::show(context_.clock.today());
}

void FormAggiorna::LoadYearAndCategoryLists()
{
    ui_->Combo1->clear();
    ui_->Combo1->addItems(PeriodTable::years(db()));
    ui_->Combo1->setCurrentIndex(-1);
    ui_->Combo3->clear();
    ui_->Combo3->addItems(CategoryList::descriptions(db()));
    ui_->Combo3->setCurrentIndex(-1);
}

void FormAggiorna::LoadPeriodRecord()
{
    const std::optional<PeriodRow> period = PeriodTable::find(db(), yearText(), periodLabel());
    periodAsLoaded_ = period;
    if (!period)
        return;
    ui_->Text_Index->setText(period->id);
    ui_->Text_DataAgg->setText(period->updateDate);
    ui_->Text_Descrizione->setPlainText(period->description);
    ui_->Text_TrimID->setText(period->number);
    if (!period->months.isEmpty())
        ui_->Text_Mesi->setText(period->months);
}

void FormAggiorna::Combo2_Click()
{
    guarded([this] {
        // A range picked for the period chosen before does not belong to this one.
        resetMonthsFrame();
        showOutcome(QString());
        if (const std::optional<QString> label = PeriodTable::canonicalLabel(periodLabel()))
            ui_->Combo2->setCurrentIndex(int(PeriodChoices::labels().indexOf(*label)));
        ui_->Text_Index->clear();
        ui_->Text_Descrizione->clear();
        const std::optional<int> number = PeriodTable::periodNumber(periodLabel());
        if (number && *number <= 4)
            ui_->Text_Descrizione->setPlainText(
                PeriodChoices::quarterDescription(*number, yearText()));
        ui_->Text_Mesi->setText(QStringLiteral("3"));
        LoadPeriodRecord();
        LoadRiaList();
        LoadExpenseList();
        ui_->Com_Stampa->setEnabled(true);
        if (periodLabel().startsWith(QChar('5')))
            ui_->Frame1->show();
    });
}

void FormAggiorna::resetMonthsFrame()
{
    ui_->Combo4->setCurrentIndex(-1);
    ui_->Combo5->setCurrentIndex(-1);
    ui_->Text_NuovoPeriodo->clear();
}

void FormAggiorna::Combo4_Click()
{
    if (ui_->Combo5->currentText().isEmpty()) {
        ui_->Text_NuovoPeriodo->setText(QStringLiteral("Periodo selezionato:") +
                                        ui_->Combo4->currentText() + QChar('/'));
        return;
    }
    // A new start with an end already there is checked like a new end, so the months count
    // always matches the months shown.
    Combo5_Click();
}

void FormAggiorna::Combo5_Click()
{
    ui_->Text_Mesi->setText(QStringLiteral("0"));
    const QString first = ui_->Combo4->currentText();
    const QString last = ui_->Combo5->currentText();
    const int start = PeriodChoices::monthNumber(first);
    const int end = PeriodChoices::monthNumber(last);
    if (start >= 1 && end >= start) {
        ui_->Text_NuovoPeriodo->setText(QStringLiteral("Periodo selezionato: ") + first +
                                        QStringLiteral(" / ") + last);
        ui_->Text_Mesi->setText(QString::number(end - start + 1));
        return;
    }
    context_.dialogs.message(QStringLiteral("Periodo errato! Imposta un periodo corretto."),
                             QStringLiteral("ATTENZIONE"), Dialogs::Icon::Critical,
                             Dialogs::Buttons::Ok);
    resetMonthsFrame();
    ui_->Text_Mesi->setText(QStringLiteral("0"));
}

void FormAggiorna::Com_OK_Click()
{
    ui_->Frame1->hide();
    const QString first = ui_->Combo4->currentText();
    const QString last = ui_->Combo5->currentText();
    // Without a whole range the description stays as it is.
    if (first.isEmpty() || last.isEmpty())
        return;
    ui_->Text_Descrizione->setPlainText(PeriodChoices::customDescription(first, last, yearText()));
}

void FormAggiorna::Cmd_ExitFrame_Click()
{
    ui_->Frame1->hide();
}

void FormAggiorna::Com_AddTrim_Click()
{
    if (periodLabel().isEmpty() || yearText().isEmpty()) {
        showOutcome(QStringLiteral("Scegli prima l'anno e il periodo da aggiungere."));
        return;
    }
    if (!ui_->Text_Index->text().isEmpty()) {
        context_.dialogs.warning(kAlreadyInRegister);
        return;
    }
    guarded([this] {
        const QString year = PeriodTable::requireYear(yearText());
        const QString label = PeriodTable::requireLabel(periodLabel());
        ui_->Combo1->setEditText(year);
        ui_->Combo2->setCurrentIndex(int(PeriodChoices::labels().indexOf(label)));
        const std::optional<qint64> id = PeriodTable::add(
            db(), {year, label, ui_->Text_DataAgg->text(), ui_->Text_Descrizione->toPlainText(),
                   ui_->Text_Mesi->text()});
        if (!id) {
            context_.dialogs.warning(kAlreadyInRegister);
            return;
        }
        ui_->Text_Index->setText(QString::number(*id));
        ui_->Text_TrimID->setText(QString::number(*PeriodTable::periodNumber(label)));
        periodAsLoaded_ = PeriodTable::findById(db(), *id);
        refreshTotals();
        showOutcome(QStringLiteral("Periodo aggiunto al registro: %1.").arg(periodName(label, year)));
    });
}

void FormAggiorna::Com_ModTrim_Click()
{
    if (ui_->Text_Index->text().isEmpty()) {
        showOutcome(kChoosePeriod);
        return;
    }
    guarded([this] {
        const std::optional<PeriodRow> stored = storedPeriod();
        const QString year = PeriodTable::requireYear(yearText());
        const QString label = PeriodTable::requireLabel(periodLabel());
        const int number = *PeriodTable::periodNumber(label);
        if (const std::optional<PeriodRow> other = PeriodTable::find(db(), year, label);
            other && other->id != stored->id) {
            context_.dialogs.warning(kAlreadyInRegister);
            return;
        }
        if (stored->year != year || stored->number.toInt() != number) {
            const PeriodContents moving = PeriodTable::contents(db(), stored->id.toLongLong());
            const QString question =
                QStringLiteral("Spostare il periodo %1 in %2?").arg(
                    periodName(stored->label, stored->year), periodName(label, year)) +
                QChar('\r') + QStringLiteral("Con il periodo passano %1.").arg(contentsText(moving)) +
                QChar('\r') + QStringLiteral(" Premi OK per confermare - Annulla per uscire");
            if (context_.dialogs.message(question, QStringLiteral("ATTENZIONE"),
                                         Dialogs::Icon::Warning,
                                         Dialogs::Buttons::OkCancelDefaultCancel) !=
                Dialogs::Answer::Ok)
                return;
        }
        const bool done = PeriodTable::modify(
            db(), stored->id.toLongLong(),
            {year, label, ui_->Text_DataAgg->text(), ui_->Text_Descrizione->toPlainText(),
             ui_->Text_Mesi->text()},
            shownAsLoaded(periodAsLoaded_, ui_->Text_Index->text()));
        if (!done) {
            context_.dialogs.warning(kAlreadyInRegister);
            return;
        }
        // This window moved them with the period: their stored year and number are new now.
        periodAsLoaded_ = PeriodTable::findById(db(), stored->id.toLongLong());
        riaAsLoaded_.reset();
        itemAsLoaded_.reset();
        // The RIAs and items moved with the period: the lists follow its new year and number.
        ui_->Combo1->setEditText(year);
        ui_->Combo2->setCurrentIndex(number - 1);
        ui_->Text_TrimID->setText(QString::number(number));
        context_.dialogs.message(QStringLiteral("Modifica effettuata e registrata con successo."),
                                 QStringLiteral("AVVISO"), Dialogs::Icon::Information,
                                 Dialogs::Buttons::Ok);
    });
}

void FormAggiorna::Com_DelTrim_Click()
{
    if (ui_->Text_Index->text().isEmpty()) {
        showOutcome(kChoosePeriod);
        return;
    }
    guarded([this] {
        const std::optional<PeriodRow> stored = storedPeriod();
        const qint64 id = stored->id.toLongLong();
        const QString going = contentsText(PeriodTable::contents(db(), id));
        const QString question =
            QStringLiteral("Sicuro di voler eliminare il periodo: ") +
            periodName(stored->label, stored->year) + QStringLiteral("?") + QChar('\r') +
            QStringLiteral("Con il periodo vengono eliminati %1.").arg(going) +
            QChar('\r') + QStringLiteral(" Premi OK per confermare - Annulla per uscire");
        if (!context_.dialogs.confirmDelete(question, Dialogs::Icon::Critical))
            return;
        const PeriodKey deleted =
            PeriodTable::remove(db(), id, shownAsLoaded(periodAsLoaded_, ui_->Text_Index->text()));
        periodAsLoaded_.reset();
        // The lists reload under the deleted period's own key: a year typed since it was
        // chosen would otherwise fill them with another period's rows.
        ui_->Combo1->setEditText(deleted.year);
        ui_->Text_TrimID->setText(QString::number(deleted.number));
        clearRiaFields();
        LoadRiaList();
        resetExpenseFields();
        LoadExpenseList();
        ui_->Combo1->setEditText(QString::number(context_.clock.today().year()));
        ui_->Combo2->setCurrentIndex(-1);
        ui_->Text_DataAgg->setText(today());
        ui_->Text_Index->clear();
        ui_->Text_Descrizione->clear();
        ui_->Text_TrimID->clear();
        ui_->Text_DataRIA->setText(today());
        ui_->Text_DataSpesa->setText(today());
        showOutcome(QStringLiteral("Periodo eliminato: %1, con %2.")
                        .arg(periodName(stored->label, stored->year), going));
    });
}

void FormAggiorna::Com_Stampa_Click()
{
    // A statement is of a period on record: a label merely picked has nothing to print.
    if (ui_->Text_Index->text().isEmpty()) {
        context_.dialogs.warning(QStringLiteral(
            "Nessun periodo caricato: scegli l'anno e un periodo presente nel registro prima di "
            "stampare il rendiconto."));
        return;
    }
    guarded([this] {
        const std::optional<PeriodRow> stored = storedPeriod();
        if (!showsPeriod(*stored)) {
            const QString question =
                QStringLiteral("L'anno o il periodo mostrati (%1) non sono quelli del periodo "
                               "caricato.")
                    .arg(shownPeriodName()) +
                QChar('\r') +
                QStringLiteral("Verrà stampato il rendiconto del periodo caricato: %1.")
                    .arg(periodName(stored->label, stored->year)) +
                QChar('\r') +
                QStringLiteral(" Premi OK per stamparlo - Annulla per scegliere di nuovo il periodo");
            if (!context_.dialogs.confirm(question))
                return;
        }
        // Every figure of both pages is read from the register now, for the stored period.
        const std::optional<StatementRequest> request =
            statementRequestForPeriod(db(), stored->id.toLongLong());
        if (!request)
            throw Failure(QStringLiteral("Il periodo caricato non è più nel registro."));
        showStatement(context_, settings_, db(), *request);
    });
}

void FormAggiorna::Cmd_Exit_Click()
{
    close();
}

} // namespace brevandia
