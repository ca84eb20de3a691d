/*
 * Shows the names spelled in the RIA rows beside the volunteer proposed for each, and writes the
 * links or enrolments the user confirms. LoadNames fills the state the handlers share: the
 * proposals, the register's people, their labels and the clicked row. Grid rows and proposals keep
 * the same order, so a clicked row number is also an index into the proposals. Each writing
 * handler gathers what it will write, asks for confirmation, writes, and then reloads through
 * afterWriting. load() must run first, because database() throws a Failure until a connection is
 * open.
 */
#include "ria/FormCollegaVolontari.h"

#include "config/OpenRegisterConnection.h"
#include "data/values/DateText.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/ReadOnlyGrid.h"
#include "platform/Resources.h"
#include "platform/WindowLook.h"
#include "ui_FormCollegaVolontari.h"

#include <QLabel>

namespace brevandia {

namespace {

// Name, rows, first and last RIA, the person proposed.
const QList<int> kColumnWidthsTwips{3600, 800, 1300, 1300, 5300};
// These titles, the widths above and the cells LoadNames passes to addRow share one column order,
// so a column added to one must be added to all three.
const QStringList kColumnTitles{QStringLiteral("Nome nelle RIA"), QStringLiteral("Righe"),
                                QStringLiteral("Prima RIA"), QStringLiteral("Ultima RIA"),
                                QStringLiteral("Volontario proposto")};
// A confirmation lists this many lines; the rest stand in the window's list.
constexpr qsizetype kMostListed = 30;

// A missing date becomes an empty string, which leaves its grid cell blank.
QString shownDate(const std::optional<QDate>& date)
{
    return date ? DateText::show(*date) : QString();
}

// Picks the Italian singular only for exactly one row: 1 gives "1 riga", while 0 gives "0 righe"
// and 5 gives "5 righe".
QString rowsText(qint64 rows)
{
    return rows == 1 ? QStringLiteral("1 riga") : QStringLiteral("%1 righe").arg(rows);
}

} // namespace

// The comma expression runs initGuiResources() before the Ui object is made, and ui_ keeps only
// the Ui object.
FormCollegaVolontari::FormCollegaVolontari(AppContext& context, QWidget* parent)
    : QWidget(parent, kFixedWindowFlags), context_(context),
      ui_((initGuiResources(), std::make_unique<Ui::FormCollegaVolontari>()))
{
    ui_->setupUi(this);
    // Closing the window also deletes it, so it has to be created on the heap and the opener must
    // not use a plain pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // One heading over each column of the grid, which has no heading row of its own.
    int left = ui_->MSFlexGrid1->x() + ui_->MSFlexGrid1->frameWidth();
    // Walks the columns from the grid's inner left edge, adding each width to reach the next
    // heading. The loop runs over the titles but also indexes the widths, so the width list must
    // not be the shorter one.
    for (int i = 0; i < kColumnTitles.size(); ++i) {
        auto* title = new QLabel(kColumnTitles[i], this);
        title->setFont(ui_->Label_Colonne->font());
        const int width = twipsToPixels(kColumnWidthsTwips[i]);
        title->setGeometry(left + 4, ui_->Label_Colonne->y(), width - 4, ui_->Label_Colonne->height());
        left += width;
    }
    centreOnScreen(*this);

    connect(ui_->MSFlexGrid1, &ReadOnlyGrid::rowClicked, this,
            &FormCollegaVolontari::MSFlexGrid1_Click);
    connect(ui_->Com_CollegaProposti, &QPushButton::clicked, this,
            &FormCollegaVolontari::Com_CollegaProposti_Click);
    connect(ui_->Com_CollegaScelto, &QPushButton::clicked, this,
            &FormCollegaVolontari::Com_CollegaScelto_Click);
    connect(ui_->Com_IscriviNonTrovati, &QPushButton::clicked, this,
            &FormCollegaVolontari::Com_IscriviNonTrovati_Click);
    connect(ui_->Cmd_Exit, &QPushButton::clicked, this, &FormCollegaVolontari::Cmd_Exit_Click);
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
FormCollegaVolontari::~FormCollegaVolontari() = default;

void FormCollegaVolontari::load()
{
    try {
        // Leaving the try block destroys this object before the catch body runs, so it is already
        // gone when the failure dialog opens.
        const BusyCursor busy;
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        LoadNames();
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

// The handlers call this inside their try blocks, so a window whose connection failed to open
// shows this message instead of dereferencing a null pointer.
const QSqlDatabase FormCollegaVolontari::database() const
{
    if (!connection_)
        throw Failure(QStringLiteral("Il registro non è aperto: chiudere la finestra e "
                                     "riaprirla dopo aver corretto il problema segnalato."));
    return connection_->database();
}

void FormCollegaVolontari::LoadNames()
{
    const QSqlDatabase db = database();
    proposals_ = NameLinks::proposals(db);
    people_ = VolunteerRegister::current(db);
    labels_ = NameLinks::personLabels(people_);
    // The selection is an index into the proposals just replaced, so keeping it could make it
    // point to a different name.
    selected_.reset();
    ui_->MSFlexGrid1->clearRows();
    ui_->MSFlexGrid1->setColumnWidthsTwips(kColumnWidthsTwips);
    for (const NameProposal& proposal : std::as_const(proposals_)) {
        const std::optional<Volunteer> proposed = proposal.proposed();
        // The last column has three cases: the label of the proposed person, "nessuno" when nobody
        // matches, or the number of matches, for example "2 persone con questo nome", when the
        // user has to choose.
        const QString shown =
            proposed ? labels_.value(proposed->person)
            : proposal.matches.isEmpty()
                ? QStringLiteral("nessuno: non iscritto")
                : QStringLiteral("%1 persone con questo nome: scegliere a mano")
                      .arg(proposal.matches.size());
        ui_->MSFlexGrid1->addRow(QStringList{proposal.name.spelling,
                                             QString::number(proposal.name.rows),
                                             shownDate(proposal.name.first),
                                             shownDate(proposal.name.last), shown});
    }
    ui_->Combo_Volontario->clear();
    // Each entry carries the person's id as item data, which the grid click searches for and the
    // link by hand reads back.
    for (const Volunteer& volunteer : std::as_const(people_))
        ui_->Combo_Volontario->addItem(labels_.value(volunteer.person), volunteer.person);
    // Qt selects the first entry added to an empty combo box. Clearing that choice keeps the link
    // by hand from starting with a person nobody picked.
    ui_->Combo_Volontario->setCurrentIndex(-1);
}

void FormCollegaVolontari::MSFlexGrid1_Click(int row)
{
    // Guards the index, since the row is used directly on proposals_ here and later in
    // Com_CollegaScelto_Click.
    if (row < 0 || row >= proposals_.size())
        return;
    selected_ = row;
    // The person proposed is the one offered for the link by hand.
    if (const std::optional<Volunteer> proposed = proposals_[row].proposed())
        ui_->Combo_Volontario->setCurrentIndex(ui_->Combo_Volontario->findData(proposed->person));
}

bool FormCollegaVolontari::confirmListing(const QString& opening, const QStringList& lines,
                                          const QString& closing)
{
    // With 34 lines, the first 30 are shown, followed by "… e altri 4"; with exactly 30, no such
    // line is added.
    QStringList shown = lines.mid(0, kMostListed);
    if (lines.size() > kMostListed)
        shown << QStringLiteral("… e altri %1, tutti elencati nella finestra.")
                     .arg(lines.size() - kMostListed);
    QString text = opening + QChar('\n') + shown.join(QChar('\n'));
    if (!closing.isEmpty())
        text += QStringLiteral("\n\n") + closing;
    return context_.dialogs.confirm(text + QStringLiteral("\n\nConfermare?"));
}

// Called after a successful write. The reload comes before the message, so the list behind the
// dialog already reflects the change.
void FormCollegaVolontari::afterWriting(const QString& done)
{
    LoadNames();
    emit registerChanged();
    context_.dialogs.information(done);
}

void FormCollegaVolontari::Com_CollegaProposti_Click()
{
    QList<NameLink> links;
    QStringList lines;
    for (const NameProposal& proposal : std::as_const(proposals_)) {
        // Names with no proposed person are skipped, so ambiguous ones remain for the link by
        // hand.
        if (const std::optional<Volunteer> proposed = proposal.proposed()) {
            links << NameLink{proposal.name.spelling, proposed->person};
            // The multi-argument arg() fills all the places in one pass, so a "%2" inside a
            // spelling is not taken for a placeholder.
            lines << QStringLiteral("- \"%1\" (%2) a %3")
                         .arg(proposal.name.spelling, rowsText(proposal.name.rows),
                              labels_.value(proposed->person));
        }
    }
    if (links.isEmpty()) {
        context_.dialogs.information(QStringLiteral(
            "Nessun nome da collegare: nessun nome delle RIA ha un solo volontario del registro "
            "con lo stesso cognome e nome."));
        return;
    }
    if (!confirmListing(QStringLiteral("Si collegano al registro dei volontari le righe di "
                                       "questi nomi:"),
                        lines))
        return;
    try {
        const BusyCursor busy;
        const qint64 linked = RiaDetailsTable::link(database(), links);
        afterWriting(QStringLiteral("Collegate al registro dei volontari %1.").arg(rowsText(linked)));
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormCollegaVolontari::Com_CollegaScelto_Click()
{
    if (!selected_) {
        context_.dialogs.warning(QStringLiteral("Seleziona prima dall'elenco il nome da "
                                                "collegare (un clic sulla riga)."));
        return;
    }
    // LoadNames leaves the box at index -1, so this stops the user from confirming before a person
    // has been chosen.
    if (ui_->Combo_Volontario->currentIndex() < 0) {
        context_.dialogs.warning(QStringLiteral("Scegli nella casella \"Collega il nome "
                                                "selezionato a\" la persona del registro dei "
                                                "volontari."));
        return;
    }
    const SpelledName name = proposals_[*selected_].name;
    // This is the id LoadNames stored with the entry; the visible label serves only for the
    // confirmation text.
    const qint64 person = ui_->Combo_Volontario->currentData().toLongLong();
    if (!context_.dialogs.confirm(QStringLiteral("Si collegano le righe di \"%1\" (%2) a %3.\n\n"
                                                 "Confermare?")
                                      .arg(name.spelling, rowsText(name.rows),
                                           ui_->Combo_Volontario->currentText())))
        return;
    try {
        const BusyCursor busy;
        const qint64 linked = RiaDetailsTable::link(database(), {NameLink{name.spelling, person}});
        afterWriting(QStringLiteral("Collegate al registro dei volontari %1.").arg(rowsText(linked)));
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

// Sorts the newcomers into those ready to enrol and those lacking a surname, a name or a valid
// service start date. Only the ready ones are written, and the others are named to the user with
// the reason.
void FormCollegaVolontari::Com_IscriviNonTrovati_Click()
{
    QList<NewcomerFromRows> ready;
    QStringList lines;
    QStringList incomplete;
    for (const NewcomerFromRows& newcomer : NameLinks::newcomers(proposals_)) {
        // One newcomer can cover several spellings, so the confirmation quotes each of them beside
        // the single person to be enrolled.
        QStringList spellings;
        for (const QString& spelling : newcomer.spellings)
            spellings << QStringLiteral("\"%1\"").arg(spelling);
        // The register asks for a surname and a name; a single word is left to the user.
        if (newcomer.facts.surname.isEmpty() || newcomer.facts.name.isEmpty() ||
            !newcomer.facts.serviceBegan.isValid()) {
            incomplete << spellings;
            continue;
        }
        ready << newcomer;
        lines << QStringLiteral("- cognome %1, nome %2, in servizio dal %3 (%4: %5)")
                     .arg(newcomer.facts.surname, newcomer.facts.name,
                          DateText::show(newcomer.facts.serviceBegan), rowsText(newcomer.rows),
                          spellings.join(QStringLiteral(", ")));
    }
    // Built before the check for an empty list because both outcomes use it: added to the "nothing
    // to enrol" message, or as the closing of the confirmation.
    const QString leftOut =
        incomplete.isEmpty()
            ? QString()
            : QStringLiteral("Non si iscrivono, perché non si distinguono cognome e nome o manca "
                             "la data della RIA: %1. Si iscrivono dalla finestra del registro "
                             "dei volontari e si collegano qui a mano.")
                  .arg(incomplete.join(QStringLiteral(", ")));
    if (ready.isEmpty()) {
        context_.dialogs.information(
            (QStringLiteral("Nessun nome da iscrivere: ogni nome delle RIA ha già almeno un "
                            "volontario del registro con lo stesso cognome e nome.") +
             (leftOut.isEmpty() ? QString() : QStringLiteral("\n\n") + leftOut)));
        return;
    }
    if (!confirmListing(QStringLiteral("Si iscrivono nel registro dei volontari queste persone, "
                                       "con l'inizio del servizio alla data della loro prima "
                                       "RIA, e si collegano le loro righe:"),
                        lines, leftOut))
        return;
    try {
        const BusyCursor busy;
        // Receives only the complete newcomers, the same ones the confirmation was built from. The
        // count it returns is reported as linked rows, while the number of people comes from the
        // list itself.
        const qint64 linked = NameLinks::enrolAndLink(database(), ready);
        afterWriting(QStringLiteral("Iscritte nel registro dei volontari %1 persone; collegate %2.")
                         .arg(ready.size())
                         .arg(rowsText(linked)));
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormCollegaVolontari::Cmd_Exit_Click()
{
    close();
}

} // namespace brevandia
