#include "ria/FormDettagliRIA.h"

#include "config/OpenRegisterConnection.h"
#include "data/DateText.h"
#include "data/FieldText.h"
#include "data/NumberText.h"
#include "data/SummaryTables.h"
#include "data/VolunteerNames.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Resources.h"
#include "ria/RefundRule.h"
#include "ria/RiaResources.h"
#include "ui_FormDettagliRIA.h"

#include <QCloseEvent>
#include <QCompleter>
#include <QStringListModel>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>

namespace brevandia {

namespace {

const QList<int> kGridWidthsTwips{500, 3800, 1200, 900, 1200, 900, 900, 1400};
const QString kOther = QStringLiteral("ALTRO");
const QString kStartField = QStringLiteral("Ora di inizio");
const QString kEndField = QStringLiteral("Ora di fine");

QString numberOrEmpty(const std::optional<double>& value)
{
    return value ? NumberText::show(*value) : QString();
}

std::optional<QString> unlessEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString notANumber(const QString& field, const QString& text)
{
    return QStringLiteral("Il valore di \"%1\" non è un numero: \"%2\".\nCorreggere il valore "
                          "(per esempio 12345 oppure 12345,5) e riprovare.")
        .arg(field, text);
}

} // namespace

FormDettagliRIA::FormDettagliRIA(AppContext& context, QWidget* quarterlyWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      context_(context), quarterlyWindow_(quarterlyWindow),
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
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(ui_->MSFlexGrid1, &ReadOnlyGrid::rowClicked, this, &FormDettagliRIA::MSFlexGrid1_Click);
    connect(ui_->Cmd_Add, &QToolButton::clicked, this, &FormDettagliRIA::Cmd_Add_Click);
    connect(ui_->Cmd_Mod, &QToolButton::clicked, this, &FormDettagliRIA::Cmd_Mod_Click);
    connect(ui_->Cmd_DelNominativo, &QToolButton::clicked, this,
            &FormDettagliRIA::Cmd_DelNominativo_Click);
    connect(ui_->Cmd_Exit, &QToolButton::clicked, this, &FormDettagliRIA::Cmd_Exit_Click);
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

FormDettagliRIA::~FormDettagliRIA() = default;

void FormDettagliRIA::load()
{
    try {
        // A register locked by another program keeps the step waiting: the pointer says so.
        const BusyCursor busy;
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        copyFromQuarterlyWindow();
        setUpNameCompletion();
        LoadRiaDetails();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormDettagliRIA::copyFromQuarterlyWindow()
{
    if (!quarterlyWindow_)
        return;
    const auto copy = [this](const char* name, QLineEdit* into) {
        if (const QWidget* field = quarterlyWindow_->findChild<QWidget*>(QLatin1String(name)))
            into->setText(field->property("text").toString());
    };
    copy(kQuarterlyDate, ui_->Text_DataAgg);
    copy(kQuarterlyNumber, ui_->Text_NumeroRIA);
    copy(kQuarterlyRiaId, ui_->Text_IDria);
    copy(kQuarterlyPeriodId, ui_->Text_IndexRIA);
}

const QSqlDatabase FormDettagliRIA::database() const
{
    if (!connection_)
        throw Failure(QStringLiteral("Il registro non è aperto: chiudere la finestra e "
                                     "riaprirla dopo aver corretto il problema segnalato."));
    return connection_->database();
}

std::optional<qint64> FormDettagliRIA::riaId() const
{
    bool ok = false;
    const qint64 id = ui_->Text_IDria->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

void FormDettagliRIA::LoadRiaDetails()
{
    ui_->MSFlexGrid1->clearRows();
    ui_->MSFlexGrid1->setColumnWidthsTwips(kGridWidthsTwips);
    QList<Amount> refunds;
    if (const std::optional<qint64> id = riaId()) {
        for (const RiaDetailRow& row : RiaDetailsTable::readForRia(database(), *id)) {
            ui_->MSFlexGrid1->addRow(
                QStringList{QString::number(row.id), row.person.cognomeNome, row.person.dataIniz,
                            row.person.oraIniz, row.person.dataFine, row.person.oraFine,
                            row.totaleOre, row.rimborso ? row.rimborso->text() : QString()});
            refunds << row.rimborso.value_or(Amount());
            rememberName(row.person.cognomeNome);
            // Every row carries the RIA's header; the last one read stays shown.
            showHeader(row.header);
        }
    }
    ui_->Text_TotRimborso->setText(SumRefunds(refunds).text());
}

void FormDettagliRIA::showHeader(const RiaHeader& header)
{
    ui_->Combo1->setCurrentText(header.combo1);
    ui_->Combo2->setCurrentText(header.combo2);
    ui_->Text_AttivazioneData->setText(header.attivazioneData);
    ui_->Text_AttivazioneOra->setText(header.attivazioneOra);
    ui_->Text_PartenzaDallaSede->setText(header.partenzaDallaSede);
    ui_->Text_PartenzaOra->setText(header.partenzaOra);
    ui_->Text_RientroInSede->setText(header.rientroInSede);
    ui_->Text_RientroOra->setText(header.rientroOra);
    ui_->Text_LuogoInterventoComune->setText(header.luogoInterventoComune);
    ui_->Text_Localita->setText(header.localita);
    ui_->Text_TipoInterAltro->setPlainText(header.tipoInterAltro);
    ui_->Text_TargaAutomezzo->setText(header.targaAutomezzo.value_or(QString()));
    ui_->Text_KmPartenza->setText(numberOrEmpty(header.kmPartenza));
    ui_->Text_KmRientro->setText(numberOrEmpty(header.kmRientro));
    ui_->Text_KmTotali->setText(numberOrEmpty(header.kmTotali));
}

std::optional<RiaHeader> FormDettagliRIA::readHeader(QString& kmTotali) const
{
    RiaHeader header{ui_->Combo1->currentText(),
                     ui_->Combo2->currentText(),
                     ui_->Text_AttivazioneData->text(),
                     ui_->Text_AttivazioneOra->text(),
                     ui_->Text_PartenzaDallaSede->text(),
                     ui_->Text_PartenzaOra->text(),
                     ui_->Text_RientroInSede->text(),
                     ui_->Text_RientroOra->text(),
                     ui_->Text_LuogoInterventoComune->text(),
                     ui_->Text_Localita->text(),
                     ui_->Text_TipoInterAltro->toPlainText(),
                     unlessEmpty(ui_->Text_TargaAutomezzo->text()),
                     {},
                     {},
                     {}};

    // An empty odometer box leaves the column without value; any other text must be a number.
    const struct
    {
        QLineEdit* box;
        const char* field;
        std::optional<double>& into;
    } odometers[] = {{ui_->Text_KmPartenza, "Km Partenza", header.kmPartenza},
                     {ui_->Text_KmRientro, "Km Rientro", header.kmRientro}};
    for (const auto& odometer : odometers) {
        const QString text = odometer.box->text();
        if (text.trimmed().isEmpty())
            continue;
        odometer.into = NumberText::parse(text);
        if (!odometer.into) {
            context_.dialogs.warning(notANumber(QString::fromLatin1(odometer.field), text));
            return std::nullopt;
        }
    }

    kmTotali = ui_->Text_KmTotali->text();
    if (header.kmPartenza && header.kmRientro)
        kmTotali = *ComputeKmTotal(ui_->Text_KmPartenza->text(), ui_->Text_KmRientro->text());
    if (!kmTotali.trimmed().isEmpty()) {
        header.kmTotali = NumberText::parse(kmTotali);
        if (!header.kmTotali) {
            context_.dialogs.warning(notANumber(QStringLiteral("Km totali"), kmTotali));
            return std::nullopt;
        }
    }
    return header;
}

RiaPerson FormDettagliRIA::readPerson() const
{
    return {nameAsOnRecord(ui_->Text_CognomeNome->text()), ui_->Text_DataIniz->text(),
            ui_->Text_OraIniz->text(),
            ui_->Text_DataFine->text(), ui_->Text_OraFine->text()};
}

void FormDettagliRIA::setUpNameCompletion()
{
    volunteerNames_ = VolunteerNames::all(database());
    if (!nameModel_) {
        nameModel_ = new QStringListModel(this);
        auto* completer = new QCompleter(nameModel_, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // A first name typed finds "Rossi Mario" as well as the surname does.
        completer->setFilterMode(Qt::MatchContains);
        completer->setCompletionMode(QCompleter::PopupCompletion);
        ui_->Text_CognomeNome->setCompleter(completer);
        connect(ui_->Text_CognomeNome, &QLineEdit::editingFinished, this, [this] {
            const QString typed = ui_->Text_CognomeNome->text();
            const QString onRecord = nameAsOnRecord(typed);
            if (onRecord != typed)
                ui_->Text_CognomeNome->setText(onRecord);
        });
    }
    nameModel_->setStringList(volunteerNames_);
}

void FormDettagliRIA::rememberName(const QString& name)
{
    const QString key = volunteerKey(name);
    if (!nameModel_ || key.isEmpty())
        return;
    for (const QString& known : std::as_const(volunteerNames_))
        if (volunteerKey(known) == key)
            return;
    volunteerNames_ << name.simplified();
    nameModel_->setStringList(volunteerNames_);
}

QString FormDettagliRIA::nameAsOnRecord(const QString& typed) const
{
    // An emptied box keeps the stored name on a modify: it stays empty here.
    if (typed.simplified().isEmpty())
        return typed;
    return VolunteerNames::spelledAsOnRecord(volunteerNames_, typed);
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
        ui_->Text_DataIniz->setText(detail->person.dataIniz);
        ui_->Text_OraIniz->setText(detail->person.oraIniz);
        ui_->Text_DataFine->setText(detail->person.dataFine);
        ui_->Text_OraFine->setText(detail->person.oraFine);
        ui_->Text_TotaleOre->setText(detail->totaleOre);
        ui_->Text_Rimborso->setText(detail->rimborso ? detail->rimborso->text() : QString());
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

std::optional<RiaDetailRow> FormDettagliRIA::detailAsLoadedFor(qint64 personId) const
{
    return detailAsLoaded_ && detailAsLoaded_->id == personId ? detailAsLoaded_ : std::nullopt;
}

void FormDettagliRIA::Cmd_Add_Click()
{
    if (ui_->Text_NumeroRIA->text().isEmpty())
        return;
    const std::optional<qint64> id = riaId();
    if (!id) {
        context_.dialogs.warning(QStringLiteral(
            "Nessuna RIA selezionata: chiudere la finestra e aprire i dettagli da una RIA "
            "della lista."));
        return;
    }
    // The RIA's date orders the rows; it is stored only when it is a date.
    const QString dateText = ui_->Text_DataAgg->text();
    const std::optional<QDate> riaDate = DateText::parse(dateText);
    if (!riaDate && !dateText.trimmed().isEmpty()) {
        context_.dialogs.warning(
            QStringLiteral("La data della RIA (\"Data aggiornamento\") non è una data valida: "
                           "\"%1\".\nCorreggerla nella finestra degli aggiornamenti trimestrali.")
                .arg(dateText));
        return;
    }
    QString kmTotali;
    const std::optional<RiaHeader> header = readHeader(kmTotali);
    if (!header)
        return;

    // A volunteer's reimbursement counts in the total of the period it is filed under.
    bool periodOk = false;
    const qint64 periodId = ui_->Text_IndexRIA->text().trimmed().toLongLong(&periodOk);
    if (!periodOk) {
        context_.dialogs.warning(QStringLiteral(
            "La RIA non appartiene a un periodo del registro: chiudere la finestra, scegliere il "
            "periodo nella finestra degli aggiornamenti trimestrali e riaprire i dettagli."));
        return;
    }

    try {
        // A register locked by another program keeps the step waiting: the pointer says so.
        const BusyCursor busy;
        const RiaPerson person = readPerson();
        FieldText::time(person.oraIniz, kStartField);
        FieldText::time(person.oraFine, kEndField);
        const HoursRefund refund =
            ComputeHoursRefund(person.oraIniz, person.oraFine, HoursPattern::HoursMinutesSeconds);
        RiaDetailsTable::add(database(),
                             {*id, periodId, riaDate, ui_->Text_NumeroRIA->text(), *header, person,
                              refund.hoursText, refund.storedAmount()});
        ui_->Text_KmTotali->setText(kmTotali);
        ui_->Text_TotaleOre->setText(refund.hoursText);
        // The flat amount is shown as stored, a smaller one as the plain number it is.
        ui_->Text_Rimborso->setText(refund.minutes >= kFlatThresholdMinutes
                                        ? refund.storedAmount().text()
                                        : plainAmountText(refund.amount));
        LoadRiaDetails();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormDettagliRIA::Cmd_Mod_Click()
{
    if (ui_->Text_NumeroRIA->text().isEmpty())
        return;
    const std::optional<qint64> id = riaId();
    if (!id)
        return;
    QString kmTotali;
    const std::optional<RiaHeader> header = readHeader(kmTotali);
    if (!header)
        return;

    const RiaPerson typed = readPerson();
    try {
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

        const PersonChange change{unlessEmpty(typed.cognomeNome), unlessEmpty(typed.dataIniz),
                                  unlessEmpty(typed.oraIniz),     unlessEmpty(typed.dataFine),
                                  unlessEmpty(typed.oraFine),     refund.hoursText,
                                  refund.storedAmount()};
        const bool personFound = RiaDetailsTable::modify(db, *id, *header, personId, change,
                                                         detailAsLoadedFor(personId));
        // This window's own change is the row as loaded from now on.
        detailAsLoaded_ = RiaDetailsTable::readOne(db, personId);
        ui_->Text_KmTotali->setText(kmTotali);
        if (personFound) {
            ui_->Text_TotaleOre->setText(refund.hoursText);
            ui_->Text_Rimborso->setText(refund.storedAmount().text());
        }
        LoadRiaDetails();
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
        // A register locked by another program keeps the step waiting: the pointer says so.
        const BusyCursor busy;
        const qint64 personId = ui_->Text_ID->text().toLongLong();
        RiaDetailsTable::remove(database(), personId, detailAsLoadedFor(personId));
        detailAsLoaded_.reset();
        for (QLineEdit* box : {ui_->Text_CognomeNome, ui_->Text_DataIniz, ui_->Text_OraIniz,
                               ui_->Text_DataFine, ui_->Text_OraFine, ui_->Text_ID})
            box->clear();
        LoadRiaDetails();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormDettagliRIA::Combo2_Click()
{
    if (typingType_)
        return;
    ui_->Text_TipoInterAltro->setVisible(ui_->Combo2->currentText() == kOther);
}

void FormDettagliRIA::Cmd_Exit_Click()
{
    close();
}

void FormDettagliRIA::closeEvent(QCloseEvent* event)
{
    // However this window closes, the quarterly window is usable again.
    if (quarterlyWindow_)
        quarterlyWindow_->setEnabled(true);
    event->accept();
}

bool FormDettagliRIA::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a departure or return box proposes it as the person's start or end, unless the
    // person's box holds a value of its own. Switching to another program is not leaving the
    // box.
    if (event->type() == QEvent::FocusIn) {
        if (const auto* box = qobject_cast<const QLineEdit*>(watched))
            teamValueOnEntry_.insert(watched, box->text());
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const struct
            {
                QLineEdit* from;
                QLineEdit* to;
            } copies[] = {{ui_->Text_PartenzaDallaSede, ui_->Text_DataIniz},
                          {ui_->Text_PartenzaOra, ui_->Text_OraIniz},
                          {ui_->Text_RientroInSede, ui_->Text_DataFine},
                          {ui_->Text_RientroOra, ui_->Text_OraFine}};
            for (const auto& copy : copies) {
                if (watched != copy.from)
                    continue;
                const QString own = copy.to->text();
                if (own.isEmpty() || own == teamValueOnEntry_.value(watched, copy.from->text()))
                    copy.to->setText(copy.from->text());
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brevandia
