/*
 * Runs the window in which a year and a period are chosen, loaded from the register and shown with
 * their RIA and expense rows. The constructor only builds and wires the widgets; load() then opens
 * the connection that the queries go through. The period in use is held in loaded_, set by
 * setLoaded(), and it can differ from what the year and period boxes currently say, because typing
 * alone loads nothing. Enter, or a pick from a list, leads to loadTypedPeriod(), which brings the
 * two together again. Work that can fail throws a Failure and is run through guarded().
 */
#include "quarter/FormAggiorna.h"

#include "config/OpenRegisterConnection.h"
#include "data/readers/CategoryList.h"
#include "data/values/DateText.h"
#include "data/values/FieldText.h"
#include "data/readers/PeriodChoices.h"
#include "platform/CentreOnScreen.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/GuardedWork.h"
#include "platform/Resources.h"
#include "ria/FormDettagliRIA.h"
#include "ui_FormAggiorna.h"

#include <QLabel>
#include <QLineEdit>

// Resources of a static library are registered by hand.
static void initQuarterResources()
{
    // The macro declares a function at the scope where it is used, so this wrapper has to stay
    // outside namespace brevandia; inside it the name would not match the generated one and
    // linking would fail.
    Q_INIT_RESOURCE(quarter);
}

namespace brevandia {

// Joins label and year with one space, the same shape typedPeriodName() gives to the boxes' text,
// so that messages can set the loaded and the typed period next to each other.
QString periodName(const PeriodRow& period)
{
    return period.label + QChar(' ') + period.year;
}

// The comma expression registers both sets of resources before the form object is made, and so
// before setupUi() can ask for a picture. No query is made here, since the connection is opened
// only in load().
FormAggiorna::FormAggiorna(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      ui_((initGuiResources(), initQuarterResources(), std::make_unique<Ui::FormAggiorna>()))
{
    // Creates the widgets: the pointers in ui_ cannot be used before this call.
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Typed texts are read as they stand; they never become entries of the lists.
    for (QComboBox* combo : {ui_->Combo1, ui_->Combo2, ui_->Combo3})
        combo->setInsertPolicy(QComboBox::NoInsert);
    ui_->Combo2->addItems(PeriodChoices::labels());
    // Adding items to an empty combo box selects the first one. Index -1 undoes that, so the
    // period box starts blank and periodLabel() is empty until the user chooses.
    ui_->Combo2->setCurrentIndex(-1);
    ui_->Combo4->addItems(PeriodChoices::monthLabels());
    ui_->Combo5->addItems(PeriodChoices::monthLabels());
    resetMonthsFrame();
    // Puts the months frame above its sibling widgets, so that they don't cover it when
    // loadTypedPeriod() shows it.
    ui_->Frame1->raise();
    centreOnScreen(*this);

    // A pick of a period, or Enter in the year or period box, loads what they name.
    connect(ui_->Combo2, &QComboBox::activated, this, &FormAggiorna::Combo2_Click);
    for (QComboBox* box : {ui_->Combo1, ui_->Combo2}) {
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] {
            guarded([this] { loadTypedPeriod(); });
        });
        // This signal also comes when code changes the text, not just when the user types, so
        // noteTypedPeriod() runs during loadTypedPeriod() too.
        connect(box, &QComboBox::editTextChanged, this, &FormAggiorna::noteTypedPeriod);
    }
    // The activated signal comes from the user's pick only, not from code setting the index. A
    // year picked while the period box is still blank loads nothing, as there is no period to look
    // for yet.
    connect(ui_->Combo1, &QComboBox::activated, this, [this] {
        if (!periodLabel().trimmed().isEmpty())
            guarded([this] { loadTypedPeriod(); });
    });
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
    connect(ui_->LabelInviato, &QLabel::linkActivated, this, &FormAggiorna::LabelInviato_Click);
    ui_->Lista_Cerca->installEventFilter(this);
    connect(ui_->Com_Riepiloghi, &QToolButton::clicked, this,
            &FormAggiorna::Com_Riepiloghi_Click);
    connect(ui_->Com_Storico, &QToolButton::clicked, this, &FormAggiorna::Com_Storico_Click);

    connect(ui_->Combo3, &QComboBox::activated, this, &FormAggiorna::Combo3_Click);
    connect(ui_->MSFlexGrid2, &ReadOnlyGrid::rowClicked, this, &FormAggiorna::MSFlexGrid2_Click);
    connect(ui_->Com_AddSpesa, &QToolButton::clicked, this, &FormAggiorna::Com_AddSpesa_Click);
    connect(ui_->Com_ModSpesa, &QToolButton::clicked, this, &FormAggiorna::Com_ModSpesa_Click);
    connect(ui_->Com_DelSpesa, &QToolButton::clicked, this, &FormAggiorna::Com_DelSpesa_Click);
    connect(ui_->Com_CancellaCampiSpese, &QToolButton::clicked, this,
            &FormAggiorna::Com_CancellaCampiSpese_Click);
}

// Deleting a null pointer does nothing, so this also holds when no details window is open.
FormAggiorna::~FormAggiorna()
{
    // Its details window refreshes this one: it goes first, while this one is whole.
    delete details_.data();
}

void FormAggiorna::load()
{
    guarded([this] {
        // The connection comes first because the lists below are read through db(). If a step
        // throws, the ones after it are skipped and their boxes stay as they were.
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

// Reads the record's identifier from column 0 of the highlighted row. With no row highlighted the
// index is -1 and the caller's own message is thrown, so a returned key always comes from a
// selected row.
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

QString FormAggiorna::typedPeriodName() const
{
    return periodLabel().trimmed() + QChar(' ') + yearText().trimmed();
}

QString FormAggiorna::today() const
{
    return DateText::show(context_.clock.today());
}

void FormAggiorna::showOutcome(const QString& text)
{
    ui_->Label_Esito->setText(text);
}

// Clearing the year box, and setting its index to -1, also wipes its text; the typed year is
// therefore saved first and put back last. The category box gets no such care: its choice is lost
// at each reload.
void FormAggiorna::LoadYearAndCategoryLists()
{
    const QString typedYear = yearText();
    ui_->Combo1->clear();
    ui_->Combo1->addItems(PeriodTable::years(db()));
    ui_->Combo1->setCurrentIndex(-1);
    ui_->Combo1->setEditText(typedYear);
    ui_->Combo3->clear();
    ui_->Combo3->addItems(CategoryList::descriptions(db()));
    ui_->Combo3->setCurrentIndex(-1);
}

// Reads the row again by its identifier instead of returning loaded_, which is a copy from the
// time of loading. A period deleted since then is reported here, before a caller can work on it.
PeriodRow FormAggiorna::storedPeriod() const
{
    if (!loaded_)
        throw Failure(QStringLiteral("Nessun periodo caricato: scegli l'anno e il periodo "
                                     "dall'elenco \"Periodo\" (o premi Invio dopo averli "
                                     "scritti)."));
    const std::optional<PeriodRow> period = PeriodTable::findById(db(), loaded_->id.toLongLong());
    if (!period)
        throw Failure(QStringLiteral("Il periodo caricato (%1) non è più nel registro: sceglierlo "
                                     "di nuovo dall'elenco \"Periodo\".")
                          .arg(periodName(*loaded_)));
    return *period;
}

// The year is compared as trimmed text, the period by its number. A label without a number gives
// an empty optional, which equals no integer, so it counts as not loaded.
bool FormAggiorna::typedIsLoaded() const
{
    return loaded_ && yearText().trimmed() == loaded_->year &&
           PeriodTable::periodNumber(periodLabel()) == loaded_->number.toInt();
}

// Gives the period that new rows belong to, and only when the boxes still name it. With 2023
// loaded and 2024 typed but not confirmed, it throws instead of letting the row go to 2023.
PeriodRow FormAggiorna::periodForNewRows() const
{
    // Both boxes filled but nothing loaded has two causes, each with its own remedy: the period
    // exists and needs Enter, or it must first be added. If a box is blank, storedPeriod() below
    // gives the general message.
    if (!loaded_ && !periodLabel().trimmed().isEmpty() && !yearText().trimmed().isEmpty()) {
        if (PeriodTable::find(db(), yearText().trimmed(), periodLabel()))
            throw Failure(QStringLiteral("Il periodo %1 è nel registro ma non è caricato: premi "
                                         "Invio nella casella \"Periodo\" per caricarlo.")
                              .arg(typedPeriodName()));
        throw Failure(QStringLiteral("Il periodo %1 non è ancora nel registro: aggiungilo con il "
                                     "pulsante \"Aggiungi trimestre o periodo\" prima di inserire "
                                     "RIA, volontari o voci di spesa.")
                          .arg(typedPeriodName()));
    }
    // Has to precede the comparison: it throws when loaded_ is empty, so the message below can
    // dereference loaded_.
    const PeriodRow period = storedPeriod();
    if (!typedIsLoaded())
        throw Failure(QStringLiteral("L'anno o il periodo mostrati (%1) non sono quelli del periodo "
                                     "caricato (%2): nulla è stato registrato.\nPremi Invio per "
                                     "caricare %1, oppure riscrivi %2.")
                          .arg(typedPeriodName(), periodName(*loaded_)));
    return period;
}

void FormAggiorna::loadTypedPeriod()
{
    // The details window shows a RIA of the loaded period: while it is open, a period box that
    // reports its text as it loses the focus loads nothing.
    if (details_)
        return;
    const QSqlDatabase database = db();
    // The statement button answers for any choice, saying so when nothing is on record.
    ui_->Com_Stampa->setEnabled(true);
    const QString year = PeriodTable::requireYear(yearText());
    const QString label = PeriodTable::requireLabel(periodLabel());
    // Writing the boxes back can trigger noteTypedPeriod() while loaded_ is still the earlier
    // period. Its hint to press Enter is replaced by the showOutcome() call that ends either path
    // below.
    ui_->Combo1->setEditText(year);
    ui_->Combo2->setCurrentIndex(int(PeriodChoices::labels().indexOf(label)));
    // A range picked for the period chosen before does not belong to this one.
    resetMonthsFrame();
    const std::optional<PeriodRow> period = PeriodTable::find(database, year, label);
    // An empty result is passed on as well, so that the earlier period does not stay loaded under
    // boxes that name another one.
    setLoaded(period);
    // A period of chosen months shows its range box, to set or change the months.
    if (label == PeriodChoices::labels().last())
        ui_->Frame1->show();
    if (!period) {
        // The boxes propose what a new period of that year and label would hold.
        const int number = *PeriodTable::periodNumber(label);
        // Numbers 1 to 4 get the ready-made quarter description; from 5 up the box is emptied for
        // the user to fill. Either way the text of the earlier period is replaced, which
        // showLoadedPeriod() does not do when nothing is loaded.
        ui_->Text_Descrizione->setPlainText(
            number <= 4 ? PeriodChoices::quarterDescription(number, year) : QString());
        ui_->Text_Mesi->setText(QStringLiteral("3"));
        ui_->Text_DataAgg->setText(today());
        showOutcome(QStringLiteral("Il periodo %1 non è nel registro: per aggiungerlo premi "
                                   "\"Aggiungi trimestre o periodo\".")
                        .arg(label + QChar(' ') + year));
        return;
    }
    showOutcome(QStringLiteral("Periodo mostrato: %1.").arg(periodName(*period)));
}

// loaded_ is assigned first because the calls below read it. The remembered RIA and expense item
// belong to the period being left, so they are dropped before the lists are filled again.
void FormAggiorna::setLoaded(const std::optional<PeriodRow>& period)
{
    loaded_ = period;
    riaAsLoaded_.reset();
    itemAsLoaded_.reset();
    showLoadedPeriod();
    LoadRiaList();
    LoadExpenseList();
}

// With nothing loaded only the identifier and number are blanked; the date, description and months
// keep their text, and loadTypedPeriod() then writes its proposals there. A stored period without
// months is shown as 3.
void FormAggiorna::showLoadedPeriod()
{
    ui_->Text_Index->setText(loaded_ ? loaded_->id : QString());
    ui_->Text_TrimID->setText(loaded_ ? loaded_->number : QString());
    if (!loaded_)
        return;
    ui_->Text_DataAgg->setText(loaded_->updateDate);
    ui_->Text_Descrizione->setPlainText(loaded_->description);
    ui_->Text_Mesi->setText(loaded_->months.isEmpty() ? QStringLiteral("3") : loaded_->months);
}

// Says that the rows on show are still those of the loaded period while the boxes name another
// one. It stays silent when nothing is loaded or when the boxes agree with loaded_.
void FormAggiorna::noteTypedPeriod()
{
    if (!loaded_ || typedIsLoaded())
        return;
    showOutcome(QStringLiteral("Periodo mostrato: %1 — premere Invio per caricare %2")
                    .arg(periodName(*loaded_), typedPeriodName()));
}

void FormAggiorna::refreshTotals()
{
    if (!loaded_) {
        ui_->Text_Contributo->clear();
        ui_->Text_TotaleImporto->clear();
        return;
    }
    ComputeTotalContribution();
    // The sum is read for the year and number of loaded_, not those in the boxes, so a half-typed
    // year does not change it.
    ui_->Text_TotaleImporto->setText(
        ExpenseTable::forPeriod(db(), loaded_->year, loaded_->number).total.text());
    // A volunteer written in the details window changes the statement's reimbursable sum: a
    // sent period then reads as changed since the sending.
    showSentState();
}

} // namespace brevandia
