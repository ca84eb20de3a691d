#include "ria/FormDettagliRIA.h"

#include "config/OpenRegisterConnection.h"
#include "data/values/DateText.h"
#include "data/values/FieldText.h"
#include "data/readers/SummaryTables.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Resources.h"
#include "ria/RefundRule.h"
#include "ria/RiaResources.h"
#include "statement/SentPeriod.h"
#include "ui_FormDettagliRIA.h"

#include <QCloseEvent>

namespace brevandia {

namespace {

// One width per grid column, in the order LoadRiaDetails fills them: ID, name, start date, start
// time, end date, end time, hours, refund. A new column needs a change in both places. At 1440
// twips to the inch the sum of 10800 is 7.5 inches.
const QList<int> kGridWidthsTwips{500, 3800, 1200, 900, 1200, 900, 900, 1400};
const QString kOther = QStringLiteral("ALTRO");
const QString kStartField = QStringLiteral("Ora di inizio");
const QString kEndField = QStringLiteral("Ora di fine");

} // namespace

FormDettagliRIA::FormDettagliRIA(AppContext& context, QWidget* quarterlyWindow,
                                 const RiaOfPeriod& ria, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      context_(context), quarterlyWindow_(quarterlyWindow), ria_(ria),
      ui_((initGuiResources(), initRiaResources(), std::make_unique<Ui::FormDettagliRIA>()))
{
    ui_->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    for (QComboBox* combo : {ui_->Combo1, ui_->Combo2}) {
        combo->setCurrentIndex(-1);
        combo->clearEditText();
    }
    centreOnScreen(*this);

    connect(ui_->MSFlexGrid1, &ReadOnlyGrid::rowClicked, this, &FormDettagliRIA::MSFlexGrid1_Click);
    connect(ui_->Cmd_Add, &QToolButton::clicked, this, &FormDettagliRIA::Cmd_Add_Click);
    connect(ui_->Cmd_Mod, &QToolButton::clicked, this, &FormDettagliRIA::Cmd_Mod_Click);
    connect(ui_->Cmd_DelNominativo, &QToolButton::clicked, this,
            &FormDettagliRIA::Cmd_DelNominativo_Click);
    connect(ui_->Cmd_Exit, &QToolButton::clicked, this, &FormDettagliRIA::Cmd_Exit_Click);
    connect(ui_->Com_Attestato, &QToolButton::clicked, this, &FormDettagliRIA::Com_Attestato_Click);
    // Only picking an item changes the description box, never typing or a refresh. A type
    // typed in and confirmed (Enter, or leaving the box) is reported as an activation too, from
    // within the box's editingFinished; the box is watched from before the combo box's own
    // handler so that such an activation is told apart.
    auto* typedType = new QLineEdit(ui_->Combo2);
    connect(typedType, &QLineEdit::editingFinished, this, [this] { typingType_ = true; });
    ui_->Combo2->setLineEdit(typedType);
    connect(typedType, &QLineEdit::editingFinished, this, [this] { typingType_ = false; });
    connect(ui_->Combo2, &QComboBox::activated, this, &FormDettagliRIA::Combo2_Click);
    for (QLineEdit* box : {ui_->Text_PartenzaDallaSede, ui_->Text_PartenzaOra,
                           ui_->Text_RientroInSede, ui_->Text_RientroOra})
        box->installEventFilter(this);
}

FormDettagliRIA::~FormDettagliRIA()
{
    // The boxes are deleted with the window, after its members: a box that loses the focus as
    // it goes still reports it, and nothing of that may reach this window's handlers then.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void FormDettagliRIA::load()
{
    try {
        // A register locked by another program keeps the step waiting: the pointer says so.
        const BusyCursor busy;
        // This comes first because reading the rows needs the connection. If it throws,
        // connection_ stays empty and later steps get the message from database().
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        showRia();
        setUpNameCompletion();
        LoadRiaDetails();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormDettagliRIA::showRia()
{
    ui_->Text_DataAgg->setText(ria_.date);
    // Adding and modifying both return at once while this box is empty.
    ui_->Text_NumeroRIA->setText(ria_.number);
    ui_->Text_IDria->setText(QString::number(ria_.riaId));
    ui_->Text_IndexRIA->setText(QString::number(ria_.periodId));
}

const QSqlDatabase FormDettagliRIA::database() const
{
    // Call this inside a try block that catches Failure: the window stays open after a failed
    // load, so its buttons can still lead here.
    if (!connection_)
        throw Failure(QStringLiteral("Il registro non è aperto: chiudere la finestra e "
                                     "riaprirla dopo aver corretto il problema segnalato."));
    return connection_->database();
}

// Rebuilds the grid and the total from the register. A Failure goes up to the caller, by which
// time the grid may already be cleared.
void FormDettagliRIA::LoadRiaDetails()
{
    ui_->MSFlexGrid1->clearRows();
    ui_->MSFlexGrid1->setColumnWidthsTwips(kGridWidthsTwips);
    QList<Amount> refunds;
    {
        for (const RiaDetailRow& row : RiaDetailsTable::readForRia(database(), ria_.riaId)) {
            // The ID must stay in column 0, where MSFlexGrid1_Click reads it back.
            ui_->MSFlexGrid1->addRow(
                QStringList{QString::number(row.id), row.person.cognomeNome, row.person.dataIniz,
                            row.person.oraIniz, row.person.dataFine, row.person.oraFine,
                            shownHoursText(row.totaleOre), row.rimborso ? row.rimborso->text() : QString()});
            // A row without a refund shows an empty cell and enters the sum as a default Amount.
            refunds << row.rimborso.value_or(Amount());
            rememberName(row.person.cognomeNome);
            // Every row carries the RIA's header; the last one read stays shown.
            showHeader(row.header);
        }
    }
    // The total comes from the rows just read, not from the boxes, so it includes what other
    // computers have stored.
    ui_->Text_TotRimborso->setText(SumRefunds(refunds).text());
}

RiaPerson FormDettagliRIA::readPerson() const
{
    // The name is matched to the one on record; dates and times are taken as typed and left for
    // the callers to check.
    return {nameAsOnRecord(ui_->Text_CognomeNome->text()), ui_->Text_DataIniz->text(),
            ui_->Text_OraIniz->text(),
            ui_->Text_DataFine->text(), ui_->Text_OraFine->text()};
}

void FormDettagliRIA::MSFlexGrid1_Click(int row)
{
    if (row < 0 || row >= ui_->MSFlexGrid1->rowCount())
        return;
    ui_->Cmd_Mod->setEnabled(true);
    SelectedDetailID = ui_->MSFlexGrid1->cell(row, 0);
    ui_->Text_ID->setText(SelectedDetailID);
    try {
        // A register locked by another program keeps the step waiting: the pointer says so.
        const BusyCursor busy;
        const std::optional<RiaDetailRow> detail =
            RiaDetailsTable::readOne(database(), SelectedDetailID.toLongLong());
        detailAsLoaded_ = detail;
        if (!detail)
            return;
        ui_->Text_CognomeNome->setText(detail->person.cognomeNome);
        pickedPerson_ = detail->idVolontario;
        ui_->Text_DataIniz->setText(detail->person.dataIniz);
        ui_->Text_OraIniz->setText(detail->person.oraIniz);
        ui_->Text_DataFine->setText(detail->person.dataFine);
        ui_->Text_OraFine->setText(detail->person.oraFine);
        ui_->Text_TotaleOre->setText(shownHoursText(detail->totaleOre));
        ui_->Text_Rimborso->setText(detail->rimborso ? detail->rimborso->text() : QString());
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

std::optional<RiaDetailRow> FormDettagliRIA::detailAsLoadedFor(qint64 personId) const
{
    // The kept row counts only for its own ID: with row 12 loaded, asking for 15 gives nothing.
    return detailAsLoaded_ && detailAsLoaded_->id == personId ? detailAsLoaded_ : std::nullopt;
}

void FormDettagliRIA::Cmd_Add_Click()
{
    if (ui_->Text_NumeroRIA->text().isEmpty())
        return;
    // The RIA's date orders the rows; it is stored only when it is a date.
    const QString dateText = ria_.date;
    const std::optional<QDate> riaDate = DateText::parse(dateText);
    if (!riaDate && !dateText.trimmed().isEmpty()) {
        context_.dialogs.warning(
            QStringLiteral("La data della RIA (\"Data RIA\") non è una data valida: "
                           "\"%1\".\nCorreggerla nella finestra degli aggiornamenti trimestrali.")
                .arg(dateText));
        return;
    }
    QString kmTotali;
    const std::optional<RiaHeader> header = readHeader(kmTotali);
    if (!header)
        return;
    // A volunteer's reimbursement counts in the total of the period it is filed under.
    if (ria_.periodId <= 0) {
        context_.dialogs.warning(QStringLiteral(
            "La RIA non appartiene a un periodo del registro: chiudere la finestra, scegliere il "
            "periodo nella finestra degli aggiornamenti trimestrali e riaprire i dettagli."));
        return;
    }

    try {
        if (!mayChangeRia())
            return;
        // A register locked by another program keeps the step waiting: the pointer says so.
        const BusyCursor busy;
        const RiaPerson person = readPerson();
        FieldText::time(person.oraIniz, kStartField);
        FieldText::time(person.oraFine, kEndField);
        const std::optional<std::optional<qint64>> volunteer =
            confirmVolunteer(person.cognomeNome, riaDate);
        if (!volunteer || !confirmServiceLimits({*volunteer, person.cognomeNome}, person, riaDate))
            return;
        const HoursRefund refund =
            ComputeHoursRefund(person.oraIniz, person.oraFine, HoursPattern::HoursMinutesSeconds);
        RiaDetailsTable::add(database(),
                             {ria_.riaId, ria_.periodId, riaDate, ui_->Text_NumeroRIA->text(), *header, person,
                              refund.hoursText, refund.storedAmount(), *volunteer});
        ui_->Text_KmTotali->setText(kmTotali);
        ui_->Text_TotaleOre->setText(shownHoursText(refund.hoursText));
        // Shown as stored and as the statement counts it: euros and cents.
        ui_->Text_Rimborso->setText(refund.storedAmount().text());
        LoadRiaDetails();
        emit detailsChanged();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormDettagliRIA::Cmd_Mod_Click()
{
    if (ui_->Text_NumeroRIA->text().isEmpty())
        return;
    QString kmTotali;
    const std::optional<RiaHeader> header = readHeader(kmTotali);
    if (!header)
        return;

    const RiaPerson typed = readPerson();
    try {
        if (!mayChangeRia())
            return;
        // A register locked by another program keeps the step waiting: the pointer says so.
        const BusyCursor busy;
        for (const auto& [typedTime, field] : {std::pair{typed.oraIniz, kStartField},
                                               std::pair{typed.oraFine, kEndField}})
            if (!typedTime.isEmpty())
                FieldText::time(typedTime, field);
        const QSqlDatabase db = database();
        const qint64 personId = SelectedDetailID.toLongLong();
        // An emptied time box keeps the stored time, so the hours follow the stored time too.
        const std::optional<RiaDetailRow> stored = RiaDetailsTable::readOne(db, personId);
        const QString start =
            typed.oraIniz.isEmpty() && stored ? stored->person.oraIniz : typed.oraIniz;
        const QString end =
            typed.oraFine.isEmpty() && stored ? stored->person.oraFine : typed.oraFine;
        const HoursRefund refund = ComputeHoursRefund(start, end, HoursPattern::HoursMinutes);

        PersonChange change{unlessEmpty(typed.cognomeNome), unlessEmpty(typed.dataIniz),
                            unlessEmpty(typed.oraIniz),     unlessEmpty(typed.dataFine),
                            unlessEmpty(typed.oraFine),     refund.hoursText,
                            refund.storedAmount()};
        if (!relinkVolunteer(typed.cognomeNome, stored, change))
            return;
        const bool personFound = RiaDetailsTable::modify(db, ria_.riaId, *header, personId, change,
                                                         detailAsLoadedFor(personId));
        // This window's own change is the row as loaded from now on.
        detailAsLoaded_ = RiaDetailsTable::readOne(db, personId);
        ui_->Text_KmTotali->setText(kmTotali);
        if (personFound) {
            ui_->Text_TotaleOre->setText(shownHoursText(refund.hoursText));
            ui_->Text_Rimborso->setText(refund.storedAmount().text());
        }
        LoadRiaDetails();
        emit detailsChanged();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormDettagliRIA::Cmd_DelNominativo_Click()
{
    if (ui_->Text_ID->text().isEmpty()) {
        context_.dialogs.warning(QStringLiteral(
            "Seleziona prima dall'elenco il volontario da eliminare (un clic sulla riga)."));
        return;
    }
    if (!context_.dialogs.confirmDelete(QStringLiteral("Sicuro di voler eliminare questo nominativo? ") +
                                  ui_->Text_CognomeNome->text() + QChar(13) +
                                  QStringLiteral(" Premi OK per confermare - Annulla per uscire")))
        return;
    try {
        if (!mayChangeRia())
            return;
        // A register locked by another program keeps the step waiting: the pointer says so.
        const BusyCursor busy;
        const qint64 personId = ui_->Text_ID->text().toLongLong();
        RiaDetailsTable::remove(database(), personId, detailAsLoadedFor(personId));
        detailAsLoaded_.reset();
        for (QLineEdit* box : {ui_->Text_CognomeNome, ui_->Text_DataIniz, ui_->Text_OraIniz,
                               ui_->Text_DataFine, ui_->Text_OraFine, ui_->Text_ID})
            box->clear();
        LoadRiaDetails();
        emit detailsChanged();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

bool FormDettagliRIA::mayChangeRia()
{
    return confirmWriteToSentPeriod(context_.dialogs, database(), ria_.periodId);
}

void FormDettagliRIA::Combo2_Click()
{
    // Typing "ALTRO" and confirming it also arrives here as an activation; the flag is then set
    // and the description box stays as it was.
    if (typingType_)
        return;
    // The comparison is exact and case sensitive, so the list entry must be spelled like kOther.
    ui_->Text_TipoInterAltro->setVisible(ui_->Combo2->currentText() == kOther);
}

void FormDettagliRIA::Cmd_Exit_Click()
{
    close();
}

// quarterlyWindow_ is a QPointer and turns null if that window is destroyed first, which the test
// relies on.
void FormDettagliRIA::closeEvent(QCloseEvent* event)
{
    // However this window closes, the quarterly window is usable again.
    if (quarterlyWindow_)
        quarterlyWindow_->setEnabled(true);
    // Accepting lets the close go through, and WA_DeleteOnClose then deletes this window.
    event->accept();
}

} // namespace brevandia
