/*
 * Turns the volunteer register into printable A4 pages. One function gathers the entries, the
 * chain check and the association from the database; the other lays them out without reading the
 * database again. Small builders make sections of a fixed height, and Pages stacks them, adding up
 * the height used to know when the next one needs a new page. Page numbers need the total, so the
 * footers are added at the very end. Positions and heights are in twips, font sizes in points.
 */
#include "volunteers/VolunteerRegisterPages.h"

#include "data/engine/Sql.h"
#include "data/values/DateText.h"

namespace brevandia {

using namespace report;

namespace {

constexpr int kMargin = 567; // 1 cm
constexpr int kBodyWidth = kA4Twips.width() - 2 * kMargin;
constexpr int kHeaderHeight = 1150;
constexpr int kSectionTitleHeight = 360;
constexpr int kColumnTitleHeight = 280;
constexpr int kLineHeight = 220;
// Three text lines of 220 and 60 of spare height, 720 in all. entryRows puts its lines at 20, 240
// and 460, so the last one ends at 680, inside the frame's 690.
constexpr int kEntryHeight = 3 * kLineHeight + 60;
constexpr int kClosingHeight = 1300;
constexpr int kFooterHeight = 330;
// The height left for Detail sections. With A4 taken as 16838 twips high it is 16838 - 1134 - 1150
// - 330 = 14224. A header or footer that grows must do so through its constant, or full pages
// overflow.
constexpr int kRoom = kA4Twips.height() - 2 * kMargin - kHeaderHeight - kFooterHeight;
constexpr double kEntryPoints = 7;

// The first line's columns: number, kind, volunteer, codice fiscale, began, ended, written.
constexpr int kWidths[] = {650, 1500, 2950, 1900, 1000, 1000, 1772};
// In the order of kWidths and as many, since columnTitles reads both with one index. The widths
// add up to 10772, which is A4's 11906 less two margins of 567, so a wider column must take its
// room from another.
const char* const kTitles[] = {"N.", "Voce", "Volontario", "Codice fiscale",
                               "Inizio", "Fine", "Scritta il"};

// A correction also names the number of the entry it corrects.
QString kindText(const VolunteerEntry& entry)
{
    if (!entry.corrects)
        return entryKindText(entry.kind);
    return QStringLiteral("%1 di n. %2").arg(entryKindText(entry.kind)).arg(*entry.corrects);
}

// Shown in the time zone of the computer that prints, so the same entry can show another hour
// elsewhere.
QString writtenText(const QDateTime& writtenAt)
{
    return writtenAt.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The facts that do not fit in a column, one line.
QString otherFacts(const VolunteerFacts& facts)
{
    QStringList parts;
    if (!facts.birthPlace.isEmpty() || facts.birthDate.isValid()) {
        QString birth = QStringLiteral("Nascita:");
        if (!facts.birthPlace.isEmpty())
            birth += QChar(' ') + facts.birthPlace;
        if (facts.birthDate.isValid())
            birth += QChar(' ') + DateText::show(facts.birthDate);
        parts << birth;
    }
    if (!facts.residence.isEmpty())
        parts << QStringLiteral("Residenza: ") + facts.residence;
    if (!facts.domicile.isEmpty())
        parts << QStringLiteral("Domicilio: ") + facts.domicile;
    // Stated for every volunteer, so the line is never empty: with just a birth place it reads
    // "Nascita: Ovada - Non occasionale".
    parts << (facts.occasional ? QStringLiteral("Occasionale") : QStringLiteral("Non occasionale"));
    // simplified turns line breaks in the note into blanks, as all these facts share one line of
    // the entry.
    if (!facts.note.isEmpty())
        parts << QStringLiteral("Note: ") + facts.note.simplified();
    return parts.join(QStringLiteral(" - "));
}

ReportSection pageHeader(const VolunteerRegisterPrintout& printout, const QDate& printedOn)
{
    ReportSection section{QStringLiteral("Intestazione"), Band::PageHeader, kHeaderHeight, {}};
    // Without an association a default record is used, so the header keeps its place and the
    // register still prints.
    const AssociationRecord record = printout.association.value_or(AssociationRecord{});
    section.controls << textControl(QStringLiteral("RagioneSociale"), QRect(0, 0, kBodyWidth, 330),
                             record.RagioneSociale.simplified(), 12, true);
    section.controls << textControl(QStringLiteral("CFAss"), QRect(0, 360, kBodyWidth, 260),
                             QStringLiteral("Codice fiscale %1").arg(record.CFAss.trimmed()), 9);
    section.controls << textControl(QStringLiteral("Titolo"), QRect(0, 700, kBodyWidth - 3000, 330),
                             printout.title, 11, true);
    section.controls << textControl(QStringLiteral("DataStampa"),
                             QRect(kBodyWidth - 3000, 700, 3000, 330),
                             QStringLiteral("Stampato il %1").arg(DateText::show(printedOn)), 8,
                             false, TextAlignment::Right);
    return section;
}

ReportSection sectionTitle(const QString& title)
{
    ReportSection section{QStringLiteral("Sezione"), Band::Detail, kSectionTitleHeight, {}};
    section.controls << textControl(QStringLiteral("TitoloSezione"),
                             QRect(0, 40, kBodyWidth, kSectionTitleHeight - 40), title, 10, true);
    return section;
}

ReportSection columnTitles()
{
    ReportSection section{QStringLiteral("Colonne"), Band::Detail, kColumnTitleHeight, {}};
    int left = 0;
    // Each column starts where the one before it ends: 0, 650, 2150, 5100 and so on.
    for (int i = 0; i < int(std::size(kWidths)); ++i) {
        section.controls << textControl(QStringLiteral("Colonna%1").arg(i),
                                 QRect(left, 0, kWidths[i], kColumnTitleHeight),
                                 QString::fromUtf8(kTitles[i]), kEntryPoints, true,
                                 TextAlignment::Left, true);
        left += kWidths[i];
    }
    return section;
}

// Draws one entry as a framed block of three lines: the columns, the other facts, then the hash
// with who wrote it and where.
ReportSection entryRows(const VolunteerEntry& entry)
{
    ReportSection section{QStringLiteral("Voce%1").arg(entry.id), Band::Detail, kEntryHeight, {}};
    ReportControl frame;
    frame.kind = ControlKind::Rectangle;
    // 30 twips shorter than the section, which leaves a gap before the next entry's frame.
    frame.box = QRect(0, 0, kBodyWidth, kEntryHeight - 30);
    section.controls << frame;
    const VolunteerFacts& f = entry.facts;
    // One text for each column, in the order of kTitles. The loop below uses the same index for
    // kWidths, so a text added here needs a width there.
    const QStringList first{
        QString::number(entry.id),
        kindText(entry),
        QStringLiteral("%1 %2 (n. %3)").arg(f.surname, f.name).arg(entry.person),
        f.fiscalCode,
        DateText::show(f.serviceBegan),
        f.serviceEnded.isValid() ? DateText::show(f.serviceEnded) : QString(),
        writtenText(entry.writtenAt)};
    int left = 0;
    for (int i = 0; i < first.size(); ++i) {
        // The text is set in by 40 on the left and 20 on the right, so neighbouring columns do not
        // touch: 650 wide leaves 590.
        section.controls << textControl(QStringLiteral("Campo%1").arg(i),
                                 QRect(left + 40, 20, kWidths[i] - 60, kLineHeight), first[i],
                                 kEntryPoints, i == 0);
        left += kWidths[i];
    }
    const int indent = kWidths[0] + 40;
    section.controls << textControl(QStringLiteral("Dati"),
                             QRect(indent, 20 + kLineHeight, kBodyWidth - indent - 40, kLineHeight),
                             otherFacts(f), kEntryPoints);
    // User and computer may each be empty; " su " appears only between two that are both there.
    QString by = entry.user;
    if (!entry.computer.isEmpty())
        by += (by.isEmpty() ? QString() : QStringLiteral(" su ")) + entry.computer;
    // Both values go in with one arg call, so a percent sign in the user or computer is not taken
    // for a placeholder.
    section.controls << textControl(
        QStringLiteral("Impronta"),
        QRect(indent, 20 + 2 * kLineHeight, kBodyWidth - indent - 40, kLineHeight),
        QStringLiteral("Impronta %1%2")
            .arg(entry.hash, by.isEmpty() ? QString() : QStringLiteral(" - scritta da ") + by),
        6);
    return section;
}

ReportSection closing(const VolunteerRegisterPrintout& printout)
{
    ReportSection section{QStringLiteral("Chiusura"), Band::Detail, kClosingHeight, {}};
    const ChainCheck& chain = printout.chain;
    // Relies on the order of the list: its last element is shown as the last entry, and 0 stands
    // for an empty register.
    const qint64 last = printout.entries.isEmpty() ? 0 : printout.entries.last().id;
    section.controls << textControl(QStringLiteral("Voci"), QRect(0, 200, kBodyWidth, 260),
                             QStringLiteral("Voci nel registro: %1. Ultima voce: n. %2.")
                                 .arg(chain.entries)
                                 .arg(last),
                             9, true);
    section.controls << textControl(
        QStringLiteral("UltimaImpronta"), QRect(0, 500, kBodyWidth, 260),
        QStringLiteral("Impronta SHA-256 dell'ultima voce: %1").arg(chain.lastHash), 8);
    // firstBadEntry alone chooses the text, and also makes the warning bold.
    section.controls << textControl(
        QStringLiteral("Verifica"), QRect(0, 800, kBodyWidth, 260),
        chain.firstBadEntry
            ? QStringLiteral("ATTENZIONE: la voce n. %1 non corrisponde alla sua impronta: il "
                             "registro è stato alterato fuori dal programma.")
                  .arg(*chain.firstBadEntry)
            : QStringLiteral("Le impronte di tutte le voci sono state ricalcolate alla stampa e "
                             "corrispondono."),
        8, chain.firstBadEntry.has_value());
    return section;
}

// Lays sections on pages from the top, a new page when the next does not fit; a section of
// entries carried over gets its titles again.
class Pages
{
public:
    Pages(const VolunteerRegisterPrintout& printout, const QDate& printedOn)
        : header_(pageHeader(printout, printedOn))
    {
    }
    // Opens a section on a new page and keeps its title for the pages that follow. Must come
    // before addEntry and addLast, since add needs a page to put things on.
    void startSection(const QString& title)
    {
        title_ = title;
        newPage();
        add(sectionTitle(title_));
        add(columnTitles());
    }
    void addEntry(const ReportSection& entry)
    {
        // Tested before adding, so an entry is never split. Titles take 640, so 18 entries bring
        // used_ to 13600; the 19th would make 14320, above 14224, and starts a new page.
        if (used_ + entry.height > kRoom) {
            newPage();
            add(sectionTitle(title_ + QStringLiteral(" (segue)")));
            add(columnTitles());
        }
        add(entry);
    }
    void addLast(const ReportSection& section)
    {
        // No titles are repeated here, as what is added is not part of the table of entries.
        if (used_ + section.height > kRoom)
            newPage();
        add(section);
    }
    // Call once, after every section is in: the total in "Pag. 1 di 3" is known only now, and a
    // second call would put a second footer on each page.
    QList<ReportLayout> finish()
    {
        for (qsizetype i = 0; i < pages_.size(); ++i) {
            ReportSection footer{QStringLiteral("PiePagina"), Band::PageFooter, kFooterHeight, {}};
            footer.controls << textControl(QStringLiteral("NumeroPagina"),
                                    QRect(0, 60, kBodyWidth, kFooterHeight - 60),
                                    QStringLiteral("Pag. %1 di %2").arg(i + 1).arg(pages_.size()),
                                    8, false, TextAlignment::Right);
            pages_[i].sections << footer;
            pages_[i].name = QStringLiteral("RegistroVolontari%1").arg(i + 1);
        }
        return pages_;
    }

private:
    void newPage()
    {
        ReportLayout page;
        page.caption = QStringLiteral("Registro dei volontari");
        page.width = kBodyWidth;
        page.margins = QMargins(kMargin, kMargin, kMargin, kMargin);
        // The header is not counted in used_, because kRoom already leaves out its height and the
        // footer's.
        page.sections << header_;
        pages_ << page;
        used_ = 0;
    }
    void add(const ReportSection& section)
    {
        pages_.last().sections << section;
        used_ += section.height;
    }

    ReportSection header_;
    QString title_;
    QList<ReportLayout> pages_;
    int used_ = 0;
};

// Takes the place of an entry in addEntry, so an empty section still prints with its titles.
ReportSection nothing()
{
    ReportSection section{QStringLiteral("Vuota"), Band::Detail, kLineHeight * 2, {}};
    section.controls << textControl(QStringLiteral("Nessuna"),
                                    QRect(0, 80, kBodyWidth, kLineHeight),
                                    QStringLiteral("Nessuna voce."), kEntryPoints);
    return section;
}

} // namespace

VolunteerRegisterPrintout readVolunteerRegisterPrintout(const QSqlDatabase& db)
{
    // Held until the return so that the three reads see one state. Otherwise an entry written in
    // between could be in the chain check and not in the list.
    ReadSnapshot snapshot(db);
    VolunteerRegisterPrintout printout;
    printout.entries = VolunteerRegister::entries(db);
    printout.chain = VolunteerRegister::verify(db);
    printout.association = loadAssociationRecord(db);
    return printout;
}

QList<ReportLayout> volunteerRegisterPages(const VolunteerRegisterPrintout& printout,
                                           const QDate& printedOn)
{
    Pages pages(printout, printedOn);
    // The list is walked once for each section, so entries keep their order within it. A
    // correction goes where its own facts put it, even when the entry it corrects is in the other
    // section.
    for (const bool occasional : {false, true}) {
        pages.startSection(occasional ? QStringLiteral("Sezione dei volontari occasionali")
                                      : QStringLiteral("Sezione dei volontari non occasionali"));
        bool any = false;
        for (const VolunteerEntry& entry : printout.entries)
            if (entry.facts.occasional == occasional) {
                pages.addEntry(entryRows(entry));
                any = true;
            }
        if (!any)
            pages.addEntry(nothing());
    }
    pages.addLast(closing(printout));
    return pages.finish();
}

} // namespace brevandia
