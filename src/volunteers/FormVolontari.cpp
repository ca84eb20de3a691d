/*
 * Runs the window where the register of volunteers is browsed and added to. load() opens the
 * connection and has to come before anything that reads, since db() throws without it. The grid
 * takes its rows from the list model, and a row that becomes current has its person read again
 * into shown_ and the boxes. Enrolment, correction and end of service check the facts, ask, write
 * an entry, then refill list and boxes from the register. shown_ holds the person and latest entry
 * a change builds on; boxesAsShown_ lets closeEvent() tell typed text from loaded text.
 */
#include "volunteers/FormVolontari.h"

#include "config/OpenRegisterConnection.h"
#include "data/values/DateText.h"
#include "platform/CentreOnScreen.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/GuardedWork.h"
#include "platform/WindowRegistry.h"
#include "ria/FormCollegaVolontari.h"
#include "ui_FormVolontari.h"
#include "volunteers/VolunteerListModel.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFile>
#include <QHeaderView>

namespace brevandia {

namespace {

using Column = VolunteerListModel::Column;

const QString kNotConnected =
    QStringLiteral("Il registro non è aperto: chiudere la finestra e riaprirla.");


// A date box: no date when empty; RefusedVolunteer naming the field when the text is none.
QDate typedDate(const QLineEdit& box, const QString& field)
{
    // Trimmed first, so a box holding only spaces counts as empty and gives the null date, not a
    // refusal.
    const QString typed = box.text().trimmed();
    if (typed.isEmpty())
        return QDate();
    const std::optional<QDate> date = DateText::parse(typed);
    if (!date)
        throw RefusedVolunteer(QStringLiteral("%1: \"%2\" non è una data. Scrivere la data come "
                                              "gg/mm/aaaa, per esempio 05/03/2024. Nulla è stato "
                                              "registrato.")
                                   .arg(field, typed));
    return *date;
}

// The reverse of typedDate() for an empty box: a null date is shown as no text, which typedDate()
// reads back as a null date.
QString shownDate(const QDate& date)
{
    return date.isValid() ? DateText::show(date) : QString();
}

} // namespace

FormVolontari::FormVolontari(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), ui_(std::make_unique<Ui::FormVolontari>()),
      list_(new VolunteerListModel(this))
{
    ui_->setupUi(this);
    centreOnScreen(*this);
    setAttribute(Qt::WA_DeleteOnClose);
    QTableView& grid = *ui_->Grid_Volontari;
    // setModel() gives the view a new selection model, so the currentRowChanged connection further
    // down has to be made after this line.
    grid.setModel(list_);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setWordWrap(false);
    grid.verticalHeader()->hide();
    // The lists' small Arial; dates, codes and numbers whole, the names share the rest.
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    grid.setFont(small);
    grid.verticalHeader()->setDefaultSectionSize(QFontMetrics(small).height() + 6);
    // Fixed heights keep the view from measuring rows by their content, which would ask the model
    // for data and so read pages that are not on screen.
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.horizontalHeader()->setFont(small);
    QFont heading = small;
    heading.setBold(true);
    const QFontMetrics metrics(small), headingMetrics(heading);
    // A column as wide as its heading or its usual text.
    const auto fit = [&](int column, const QString& sample) {
        // The wider of sample and bold heading, plus 14 pixels of room. With an empty sample, as
        // for Occasional, the heading alone decides.
        return std::max(metrics.horizontalAdvance(sample),
                        headingMetrics.horizontalAdvance(VolunteerListModel::heading(column))) +
               14;
    };
    const QString date = QStringLiteral("00/00/0000");
    const QList<std::pair<int, int>> fixed{
        {Column::Person, fit(Column::Person, QStringLiteral("00000"))},
        {Column::FiscalCode, fit(Column::FiscalCode, QStringLiteral("RSSMRA80A01H501U"))},
        {Column::Began, fit(Column::Began, date)},
        {Column::Ended, fit(Column::Ended, date)},
        {Column::Occasional, fit(Column::Occasional, QString())},
        {Column::Latest, fit(Column::Latest, QStringLiteral("00000"))}};
    // What the fixed columns leave is split by percentage among the four text columns: 22 + 20 +
    // 26 + 32 = 100. With 1000 pixels left they get 220, 200, 260 and 320. The division rounds
    // down, so with 999 they get 219, 199, 259 and 319, and together do not pass the space there
    // is. A changed share must keep the sum at 100.
    int left = grid.width() - 24; // the scroll bar and the frame
    for (const auto& [column, width] : fixed) {
        grid.setColumnWidth(column, width);
        left -= width;
    }
    for (const auto& [column, share] : {std::pair{Column::Surname, 22}, {Column::Name, 20},
                                        {Column::Birth, 26}, {Column::Residence, 32}})
        grid.setColumnWidth(column, left * share / 100);
    // A click on a row, or the highlight moved to it with the keyboard.
    connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { Grid_Volontari_RowChosen(current.row()); });
    connect(ui_->Com_Nuovo, &QPushButton::clicked, this, &FormVolontari::Com_Nuovo_Click);
    connect(ui_->Com_Iscrivi, &QPushButton::clicked, this, &FormVolontari::Com_Iscrivi_Click);
    connect(ui_->Com_Rettifica, &QPushButton::clicked, this, &FormVolontari::Com_Rettifica_Click);
    connect(ui_->Com_Cessazione, &QPushButton::clicked, this,
            &FormVolontari::Com_Cessazione_Click);
    connect(ui_->Com_Verifica, &QPushButton::clicked, this, &FormVolontari::Com_Verifica_Click);
    connect(ui_->Com_StampaRegistro, &QPushButton::clicked, this,
            &FormVolontari::Com_StampaRegistro_Click);
    connect(ui_->Com_PdfRegistro, &QPushButton::clicked, this,
            &FormVolontari::Com_PdfRegistro_Click);
    connect(ui_->Com_Chiusura, &QPushButton::clicked, this, &FormVolontari::Com_Chiusura_Click);
    connect(ui_->Com_ConfrontaChiusura, &QPushButton::clicked, this,
            &FormVolontari::Com_ConfrontaChiusura_Click);
    connect(ui_->Com_CollegaVolontari, &QPushButton::clicked, this,
            &FormVolontari::Com_CollegaVolontari_Click);
    connect(ui_->Com_Attestato, &QPushButton::clicked, this, &FormVolontari::Com_Attestato_Click);
    connect(ui_->Cmd_Exit, &QPushButton::clicked, this, &QWidget::close);
}

// Defined here because the header only forward-declares Ui::FormVolontari, and unique_ptr needs
// the complete type to delete it.
FormVolontari::~FormVolontari() = default;

// connection_ is null until load() has succeeded, and stays null when opening fails. Callers get
// an exception in that case, so a slot has to call this inside guarded().
QSqlDatabase FormVolontari::db() const
{
    if (!connection_)
        throw Failure(kNotConnected);
    return connection_->database();
}

// Slots put their register work in here so that an exception does not travel out into Qt's event
// loop, which does not support it. A throw ends the work where it stands: the lines after it in
// the lambda, such as a success message, do not run.
void FormVolontari::guarded(const std::function<void()>& work)
{
    runGuarded(context_.dialogs, work);
}

void FormVolontari::load()
{
    guarded([this] {
        // If this throws, connection_ stays null, the list is not filled, and later register work
        // stops in db() with the message to reopen the window.
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        showVolunteers();
        ui_->Text_Cognome->setFocus();
    });
}

// Rebuilds the list from the register and puts the highlight back on the person in shown_. It
// leaves the boxes alone, so a caller that has changed shown_ calls showFacts() as well.
void FormVolontari::showVolunteers()
{
    // Counted before the model is touched: if the register cannot be read, the list on screen
    // stays as it was.
    const VolunteerRegister::VolunteerCounts counted = VolunteerRegister::counts(db());
    QTableView& grid = *ui_->Grid_Volontari;
    {
        // Moving the highlight would otherwise emit currentRowChanged and run
        // Grid_Volontari_RowChosen(), which reads the person again and overwrites whatever is
        // typed in the boxes.
        const QSignalBlocker quiet(grid.selectionModel());
        // The row count is regular plus occasional, so 40 and 12 give 52 rows; the ended count
        // only goes into the label. The function given here is kept by the model and called later,
        // as rows are first needed, so db() is asked for the connection at that moment.
        list_->setSource(counted.regular + counted.occasional, [this](int first, int count) {
            return VolunteerRegister::listed(db(), first, count);
        });
        // -1 stands both for nobody shown and for a person no longer listed; either way the
        // highlight is cleared. The row is looked up anew because an added entry can change a
        // person's place in the list.
        const int chosenRow =
            shown_ ? VolunteerRegister::listedAt(db(), shown_->person).value_or(-1) : -1;
        if (chosenRow >= 0 && chosenRow < list_->rowCount()) {
            grid.selectionModel()->setCurrentIndex(list_->index(chosenRow, 0),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
            grid.scrollTo(list_->index(chosenRow, 0));
        } else {
            grid.selectionModel()->clear();
        }
    }
    ui_->Label_Conteggio->setText(
        QStringLiteral("Volontari non occasionali: %1; occasionali: %2; con il servizio cessato: %3.")
            .arg(counted.regular)
            .arg(counted.occasional)
            .arg(counted.ended));
}

void FormVolontari::Grid_Volontari_RowChosen(int row)
{
    guarded([&] {
        // The row is -1 when the current index becomes invalid, so there is nobody to load.
        if (row < 0 || row >= list_->rowCount())
            return;
        // The model only supplies the person's number. The facts are read afresh, because its
        // cached page may be older than the register, and latestEntry has to be current for a
        // later correction to be accepted.
        const std::optional<Volunteer> found =
            VolunteerRegister::find(db(), list_->volunteerAt(row).person);
        // The list is out of date if its person can no longer be found, so it is rebuilt and the
        // boxes keep what they held.
        if (!found) {
            showVolunteers();
            return;
        }
        showFacts(*found);
    });
}

// Raw texts in a fixed order, with the check box last as "1" or "0". closeEvent() compares against
// a list of the same length and order, so a box added here needs its place there too. Nothing is
// trimmed: one added space counts as a change.
QStringList FormVolontari::boxTexts() const
{
    QStringList texts;
    for (const QLineEdit* box :
         {ui_->Text_Cognome, ui_->Text_Nome, ui_->Text_CodiceFiscale, ui_->Text_LuogoNascita,
          ui_->Text_DataNascita, ui_->Text_Residenza, ui_->Text_Domicilio, ui_->Text_DataInizio,
          ui_->Text_DataFine, ui_->Text_Note})
        texts << box->text();
    texts << (ui_->Check_Occasionale->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return texts;
}

void FormVolontari::closeEvent(QCloseEvent* event)
{
    // Ten empty boxes and an unticked check box. This second comparison is needed because
    // boxesAsShown_ is still an empty list until a person is shown or Com_Nuovo_Click() runs;
    // without it, a window opened and closed untouched would ask the question.
    const QStringList empty{QString(), QString(), QString(), QString(), QString(), QString(),
                            QString(), QString(), QString(), QString(), QStringLiteral("0")};
    const QStringList typed = boxTexts();
    if (typed != boxesAsShown_ && typed != empty &&
        !context_.dialogs.confirm(QStringLiteral("I dati scritti nelle caselle non sono stati "
                                                 "registrati. Chiudere comunque la finestra?"))) {
        // An ignored close event keeps the window open; an accepted one also deletes it, because
        // of WA_DeleteOnClose.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Makes this person the one that corrections, endings and certificates refer to, and fills the
// boxes with their facts. Callers may pass *shown_ itself.
void FormVolontari::showFacts(const Volunteer& volunteer)
{
    shown_ = volunteer;
    const VolunteerFacts& f = volunteer.facts;
    ui_->Text_Cognome->setText(f.surname);
    ui_->Text_Nome->setText(f.name);
    ui_->Text_CodiceFiscale->setText(f.fiscalCode);
    ui_->Text_LuogoNascita->setText(f.birthPlace);
    ui_->Text_DataNascita->setText(shownDate(f.birthDate));
    ui_->Text_Residenza->setText(f.residence);
    ui_->Text_Domicilio->setText(f.domicile);
    ui_->Text_DataInizio->setText(shownDate(f.serviceBegan));
    ui_->Text_DataFine->setText(shownDate(f.serviceEnded));
    ui_->Check_Occasionale->setChecked(f.occasional);
    ui_->Text_Note->setText(f.note);
    // Taken from the boxes once all are filled, not from the facts, so that it compares equal
    // until someone types. It comes before showServiceDays(), which reads the register and may
    // throw: the snapshot is right even then.
    boxesAsShown_ = boxTexts();
    showServiceDays(volunteer);
}

// Texts are passed on as typed, and only the dates are interpreted. A bad date throws before the
// caller has written anything, which is what lets the refusal say that nothing was registered.
VolunteerFacts FormVolontari::typedFacts() const
{
    VolunteerFacts facts;
    facts.surname = ui_->Text_Cognome->text();
    facts.name = ui_->Text_Nome->text();
    facts.fiscalCode = ui_->Text_CodiceFiscale->text();
    facts.birthPlace = ui_->Text_LuogoNascita->text();
    facts.birthDate = typedDate(*ui_->Text_DataNascita, QStringLiteral("Data di nascita"));
    facts.residence = ui_->Text_Residenza->text();
    facts.domicile = ui_->Text_Domicilio->text();
    facts.serviceBegan = typedDate(*ui_->Text_DataInizio, QStringLiteral("Data inizio"));
    facts.serviceEnded = typedDate(*ui_->Text_DataFine, QStringLiteral("Data fine"));
    facts.occasional = ui_->Check_Occasionale->isChecked();
    facts.note = ui_->Text_Note->text();
    return facts;
}

void FormVolontari::Com_Nuovo_Click()
{
    // With no person in shown_, a correction or an ending stops in chosen(), and showVolunteers()
    // highlights no row.
    shown_.reset();
    ui_->Label_GiorniServizio->clear();
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
    ui_->Check_Occasionale->setChecked(false);
    // The emptied boxes become the new reference, so closing straight afterwards asks nothing.
    boxesAsShown_ = boxTexts();
    {
        const QSignalBlocker quiet(ui_->Grid_Volontari->selectionModel());
        // Dropping the current row also lets the same person be picked again: currentRowChanged is
        // emitted only when the row differs from the current one.
        ui_->Grid_Volontari->selectionModel()->clear();
    }
    ui_->Text_Cognome->setFocus();
}

// Returns a copy, so the caller keeps the number and latest entry it started from even after it
// assigns shown_ again.
std::optional<Volunteer> FormVolontari::chosen(const QString& forWhat)
{
    if (!shown_)
        context_.dialogs.warning(
            QStringLiteral("Scegliere prima nell'elenco il volontario %1.").arg(forWhat));
    return shown_;
}

void FormVolontari::Com_Iscrivi_Click()
{
    guarded([this] {
        const VolunteerFacts facts = typedFacts();
        // Checked before the question, so nobody is asked to confirm facts that would then be
        // refused.
        VolunteerRegister::checkFacts(facts);
        const QString name = facts.surname.trimmed() + QChar(' ') + facts.name.trimmed();
        QStringList namesakes;
        // A shared name does not block the enrolment. It changes the question, listing each
        // namesake's number and dates of service, so that a second entry for the same person is
        // not made by mistake.
        for (const Volunteer& same : VolunteerRegister::matchingName(db(), name))
            namesakes << QStringLiteral("n. %1, dal %2%3")
                             .arg(same.person)
                             .arg(shownDate(same.facts.serviceBegan),
                                  same.facts.serviceEnded.isValid()
                                      ? QStringLiteral(" al ") + shownDate(same.facts.serviceEnded)
                                      : QString());
        const QString question =
            namesakes.isEmpty()
                ? QStringLiteral("Iscrivere %1 nel registro dei volontari?\n\nLa voce resta nel "
                                 "registro con la data di oggi: un errore si corregge poi con "
                                 "una rettifica.")
                      .arg(name.simplified())
                : QStringLiteral("Nel registro c'è già %1 (%2).\n\nIscrivere comunque una nuova "
                                 "persona con lo stesso nome? Per cambiare i dati di chi è già "
                                 "iscritto, sceglierlo nell'elenco e usare \"Rettifica\".")
                      .arg(name.simplified(), namesakes.join(QStringLiteral("; ")));
        // Cancel is the default button, so pressing Enter without reading enrols nobody.
        if (context_.dialogs.message(question, QStringLiteral("ATTENZIONE"),
                                     Dialogs::Icon::Question,
                                     Dialogs::Buttons::OkCancelDefaultCancel) != Dialogs::Answer::Ok)
            return;
        const qint64 person = VolunteerRegister::enrol(db(), facts);
        // shown_ is set before showVolunteers(), which looks there for the row to highlight.
        // showFacts() then refills the boxes and their snapshot from the register, so the enrolled
        // facts no longer count as unsaved typing.
        shown_ = VolunteerRegister::find(db(), person);
        showVolunteers();
        if (shown_)
            showFacts(*shown_);
        context_.dialogs.information(
            QStringLiteral("Iscrizione registrata: %1, voce n. %2.").arg(name.simplified()).arg(person));
    });
}

void FormVolontari::Com_Rettifica_Click()
{
    guarded([this] {
        const std::optional<Volunteer> person = chosen(QStringLiteral("da rettificare"));
        if (!person)
            return;
        const VolunteerFacts facts = typedFacts();
        VolunteerRegister::checkFacts(facts);
        if (!context_.dialogs.confirm(
                QStringLiteral("Registrare una rettifica di %1 con i dati delle caselle?\n\nLa "
                               "voce n. %2 resta nel registro; la rettifica si aggiunge dopo.")
                    .arg(person->displayName())
                    .arg(person->latestEntry)))
            return;
        qint64 entry = 0;
        try {
            // The entry number seen when the person was loaded goes along with the facts. If
            // another entry has been added since, StaleVolunteer is thrown instead of correcting
            // facts the user has not seen.
            entry = VolunteerRegister::correct(db(), person->person, facts, person->latestEntry);
        } catch (const StaleVolunteer&) {
            // What the other entry says is shown, then the refusal.
            shown_ = VolunteerRegister::find(db(), person->person);
            showVolunteers();
            if (shown_)
                showFacts(*shown_);
            // Thrown on to guarded() so that the refusal is still reported and the success message
            // below is skipped. The boxes by then hold the newer facts, and the correction has to
            // be typed again over them.
            throw;
        }
        shown_ = VolunteerRegister::find(db(), person->person);
        showVolunteers();
        if (shown_)
            showFacts(*shown_);
        context_.dialogs.information(
            QStringLiteral("Rettifica registrata: voce n. %1.").arg(entry));
    });
}

void FormVolontari::Com_Cessazione_Click()
{
    guarded([this] {
        const std::optional<Volunteer> person = chosen(QStringLiteral("che cessa il servizio"));
        if (!person)
            return;
        const QDate ended = typedDate(*ui_->Text_DataFine, QStringLiteral("Data fine"));
        // An empty date is valid for typedDate(), since service may still be going on, but an
        // ending cannot do without one, so it is refused here.
        if (!ended.isValid())
            throw RefusedVolunteer(QStringLiteral("Il campo Data fine è vuoto: scrivere la data in "
                                                  "cui il servizio è cessato. Nulla è stato "
                                                  "registrato."));
        // Starts from the facts as loaded, not from typedFacts(): only the end date and the note
        // are taken from the boxes. Edits in the other boxes take no part in this entry; those
        // belong to a correction.
        VolunteerFacts ending = person->facts;
        ending.serviceEnded = ended;
        VolunteerRegister::checkFacts(ending);
        if (!context_.dialogs.confirm(
                QStringLiteral("Registrare la cessazione del servizio di %1 al %2?")
                    .arg(person->displayName(), DateText::show(ended))))
            return;
        // A note left untouched is passed as empty, so the text of the earlier entry is not sent
        // again as if it had been written for the ending.
        const QString note =
            ui_->Text_Note->text() == person->facts.note ? QString() : ui_->Text_Note->text();
        const qint64 entry =
            VolunteerRegister::endService(db(), person->person, ended, note, person->latestEntry);
        shown_ = VolunteerRegister::find(db(), person->person);
        showVolunteers();
        if (shown_)
            showFacts(*shown_);
        context_.dialogs.information(
            QStringLiteral("Cessazione registrata: voce n. %1.").arg(entry));
    });
}


void FormVolontari::Com_CollegaVolontari_Click()
{
    context_.windows.showOrRaise<FormCollegaVolontari>([this] {
        auto* window = new FormCollegaVolontari(context_);
        // Connected before load(), so a change signalled while that window loads also refreshes
        // this list. With this window as the receiver, Qt drops the connection when it is
        // destroyed. The inner guarded() is needed because the slot runs later, outside the call
        // that opened the window.
        connect(window, &FormCollegaVolontari::registerChanged, this,
                [this] { guarded([this] { showVolunteers(); }); });
        window->show();
        window->load();
        return window;
    });
}

} // namespace brevandia
