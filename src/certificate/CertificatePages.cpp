/*
 * Lays a certificate out on A4 pages from sections of fixed height. certificatePages starts each
 * page with emptyPage, which brings the association's header, adds the introduction on the first,
 * then places the days one row each while counting down the rows that still fit. The closing
 * follows the last row or takes a new page, and the footers come in a final pass. Nothing is
 * measured on the way: the page breaks rest on the height constants alone.
 */
#include "certificate/CertificatePages.h"

#include "data/readers/SummaryTables.h"
#include "data/values/DateText.h"

namespace brevandia {

using namespace report;

namespace {

constexpr int kMargin = 1134; // 2 cm
constexpr int kBodyWidth = kA4Twips.width() - 2 * kMargin;
// Heights in twips. A control moved or enlarged in a section must still end within its height, or
// the row counts below no longer hold: the introduction's text ends at 1500 + 900 = 2400 of 2500.
constexpr int kHeaderHeight = 1000;
constexpr int kIntroHeight = 2500;
constexpr int kColumnTitleHeight = 300;
constexpr int kRowHeight = 280;
constexpr int kClosingHeight = 3000;
constexpr int kFooterHeight = 330;
constexpr double kRowPoints = 9;
constexpr int kPageRoom = kA4Twips.height() - 2 * kMargin - kHeaderHeight - kFooterHeight;
// Rows on the first page (under the introduction) and on the pages that carry them over.
constexpr int kRowsFirstPage = (kPageRoom - kIntroHeight - kColumnTitleHeight) / kRowHeight;
// With an A4 height of 16838 twips the room is 13240, and rounding down gives 37 rows on the first
// page and 46 on the next ones.
constexpr int kRowsNextPage = (kPageRoom - kColumnTitleHeight) / kRowHeight;
// The closing goes on the page of the last rows when it fits there: it takes the room of this
// many rows.
constexpr int kRowsOfClosing = (kClosingHeight + kRowHeight - 1) / kRowHeight;

// Day, from, to, hours, RIA, place.
const QList<int> kColumnWidths{1500, 900, 900, 1000, 1300, kBodyWidth - 5600};
// One title for each width above, in the order of the cells in dayRow: the loops run over the
// widths and index the other lists, so a new column needs all three changed.
const QStringList kColumnTitles{QStringLiteral("Giorno"), QStringLiteral("Dalle"),
                                QStringLiteral("Alle"),   QStringLiteral("Ore"),
                                QStringLiteral("RIA n."), QStringLiteral("Luogo dell'intervento")};

// Without an association record the texts are empty, but the header keeps its height and its line.
ReportSection pageHeader(const std::optional<AssociationRecord>& association)
{
    ReportSection section{QStringLiteral("Intestazione"), Band::PageHeader, kHeaderHeight, {}};
    const AssociationRecord record = association.value_or(AssociationRecord{});
    section.controls << textControl(QStringLiteral("RagioneSociale"), QRect(0, 0, kBodyWidth, 380),
                             record.RagioneSociale.trimmed(), 14, true, TextAlignment::Centre);
    QStringList ids;
    if (!record.CFAss.trimmed().isEmpty())
        ids << QStringLiteral("C.F. %1").arg(record.CFAss.trimmed());
    if (!record.IscrRUNTSnum.trimmed().isEmpty())
        ids << QStringLiteral("Iscrizione RUNTS n. %1").arg(record.IscrRUNTSnum.trimmed());
    section.controls << textControl(QStringLiteral("DatiAssociazione"),
                                    QRect(0, 420, kBodyWidth, 260), ids.join(QStringLiteral(" - ")),
                                    9, false, TextAlignment::Centre);
    ReportControl line;
    line.kind = ControlKind::Rectangle;
    line.box = QRect(0, 780, kBodyWidth, 15);
    section.controls << line;
    return section;
}

// The leading space belongs here because the sentence has none before its placeholder: "servizio
// dal ... al ... nei giorni" for dates, "servizio nei giorni" for one RIA.
QString coverage(const CertificateInputs& inputs)
{
    if (inputs.request.riaId)
        return QString();
    return QStringLiteral(" dal %1 al %2")
        .arg(DateText::show(inputs.request.from), DateText::show(inputs.request.to));
}

ReportSection introduction(const CertificateInputs& inputs)
{
    ReportSection section{QStringLiteral("Attestazione"), Band::Detail, kIntroHeight, {}};
    section.controls << textControl(QStringLiteral("Titolo"), QRect(0, 200, kBodyWidth, 400),
                             QStringLiteral("ATTESTATO DI PARTECIPAZIONE"), 14, true,
                             TextAlignment::Centre);
    const QString fiscalCode = inputs.fiscalCode.trimmed().isEmpty()
                                   ? QStringLiteral("________________")
                                   : inputs.fiscalCode.trimmed();
    section.controls << textControl(QStringLiteral("Volontario"), QRect(0, 850, kBodyWidth, 300),
                             inputs.volunteerName, 12, true, TextAlignment::Centre);
    section.controls << textControl(
        QStringLiteral("CodiceFiscale"), QRect(0, 1170, kBodyWidth, 260),
        QStringLiteral("codice fiscale %1").arg(fiscalCode), 10, false, TextAlignment::Centre);
    section.controls << textControl(
        QStringLiteral("Testo"), QRect(0, 1500, kBodyWidth, 900),
        QStringLiteral("Si attesta che la persona sopra indicata, volontaria di questa "
                       "associazione di protezione civile, ha prestato servizio%1 nei giorni e "
                       "negli orari seguenti (art. 39 del D.Lgs. 2 gennaio 2018, n. 1):")
            .arg(coverage(inputs)),
        10);
    return section;
}

ReportSection columnTitles()
{
    ReportSection section{QStringLiteral("Colonne"), Band::Detail, kColumnTitleHeight, {}};
    int left = 0;
    for (int i = 0; i < kColumnWidths.size(); ++i) {
        section.controls << textControl(QStringLiteral("Colonna%1").arg(i),
                                 QRect(left, 0, kColumnWidths[i], kColumnTitleHeight),
                                 kColumnTitles[i], kRowPoints, true, TextAlignment::Centre, true);
        left += kColumnWidths[i];
    }
    return section;
}

// `number` runs on across the pages, so the names Giorno0, Giorno1 and so on do not repeat. A day
// without known minutes gets an empty hours cell.
ReportSection dayRow(const CertificateDay& day, int number)
{
    ReportSection section{QStringLiteral("Giorno%1").arg(number), Band::Detail, kRowHeight, {}};
    const QStringList cells{DateText::show(day.day),
                            day.start,
                            day.end,
                            day.minutes ? hoursMinutesText(*day.minutes) : QString(),
                            day.riaNumber,
                            day.place};
    // The left edges add up the widths as in columnTitles, which keeps the cells under their
    // titles: 0, 1500, 2400, 3300, 4300, 5600.
    int left = 0;
    for (int i = 0; i < kColumnWidths.size(); ++i) {
        section.controls << textControl(QStringLiteral("Cella%1").arg(i),
                                 QRect(left, 0, kColumnWidths[i], kRowHeight), cells[i], kRowPoints,
                                 false, i == 5 ? TextAlignment::Left : TextAlignment::Centre, true);
        left += kColumnWidths[i];
    }
    return section;
}

// The lowest control, the signature picture, ends at 1350 + 1200 = 2550, within the 3000 of the
// section.
ReportSection closing(const CertificateInputs& inputs, const QImage& signature)
{
    ReportSection section{QStringLiteral("Chiusura"), Band::Detail, kClosingHeight, {}};
    // Dates, not rows: one service from 20:00 to 02:00 over two dates makes 2 giorni.
    const int days = inputs.dayCount();
    section.controls << textControl(
        QStringLiteral("Totale"), QRect(0, 120, kBodyWidth, 300),
        inputs.days.isEmpty()
            ? QStringLiteral("Nessun giorno di servizio registrato.")
            : QStringLiteral("Totale: %1 %2, %3 ore.")
                  .arg(days)
                  .arg(days == 1 ? QStringLiteral("giorno") : QStringLiteral("giorni"),
                       hoursMinutesText(inputs.totalMinutes())),
        10, true);
    const QString town = inputs.town.isEmpty() ? QStringLiteral("______________") : inputs.town;
    section.controls << textControl(QStringLiteral("LuogoData"), QRect(0, 700, 5000, 300),
                             QStringLiteral("%1, %2").arg(town, DateText::show(inputs.printedOn)),
                             10);
    // Role, name and picture share a column 4200 wide against the right edge; the picture, 3600
    // wide, is set in by 300 on each side.
    const int signatureLeft = kBodyWidth - 4200;
    const AssociationRecord record = inputs.association.value_or(AssociationRecord{});
    // The outer trim removes the space left when one of the two names is missing.
    const QString signer = QStringLiteral("%1 %2")
                               .arg(record.RespCognome.trimmed(), record.RespNome.trimmed())
                               .trimmed();
    const QString role = record.RespQualifica.trimmed().isEmpty()
                             ? QStringLiteral("Il legale rappresentante")
                             : record.RespQualifica.trimmed();
    section.controls << textControl(QStringLiteral("Qualifica"),
                                    QRect(signatureLeft, 700, 4200, 300), role, 10, false,
                                    TextAlignment::Centre);
    section.controls << textControl(QStringLiteral("Firmatario"),
                                    QRect(signatureLeft, 1000, 4200, 300), signer, 10, false,
                                    TextAlignment::Centre);
    ReportControl picture;
    picture.kind = ControlKind::Image;
    picture.name = QStringLiteral("Firma");
    picture.box = QRect(signatureLeft + 300, 1350, 3600, 1200);
    picture.picture = signature;
    picture.sizeMode = SizeMode::Zoom;
    section.controls << picture;
    return section;
}

ReportLayout emptyPage(const CertificateInputs& inputs)
{
    ReportLayout page;
    page.caption = certificateTitle(inputs);
    page.width = kBodyWidth;
    page.margins = QMargins(kMargin, kMargin, kMargin, kMargin);
    page.sections << pageHeader(inputs.association);
    return page;
}

} // namespace

// For one RIA the date is that of the first line, the earliest because certificateDays sorts by
// day. Without lines it is empty, and simplified() removes the space it leaves.
QString certificateTitle(const CertificateInputs& inputs)
{
    const QString when =
        inputs.request.riaId
            ? (inputs.days.isEmpty() ? QString() : inputs.days.first().day.toString("dd-MM-yyyy"))
            : QStringLiteral("%1 %2").arg(inputs.request.from.toString("dd-MM-yyyy"),
                                          inputs.request.to.toString("dd-MM-yyyy"));
    return QStringLiteral("Attestato di partecipazione %1 %2")
        .arg(inputs.volunteerName, when)
        .simplified();
}

QList<ReportLayout> certificatePages(const CertificateInputs& inputs, const QImage& signature)
{
    QList<ReportLayout> pages;
    ReportLayout page = emptyPage(inputs);
    page.sections << introduction(inputs) << columnTitles();
    int room = kRowsFirstPage;
    for (qsizetype i = 0; i < inputs.days.size(); ++i) {
        // Tested before a row is placed, so a new page opens only when there is a row for it: with
        // 37 rows on the first page, the 38th opens the second.
        if (room == 0) {
            pages << page;
            page = emptyPage(inputs);
            page.sections << columnTitles();
            room = kRowsNextPage;
        }
        page.sections << dayRow(inputs.days[i], int(i));
        --room;
    }
    // The closing takes 11 rows, 3000 / 280 rounded up. With 37 rows on the first page, 26 days
    // leave it there and 27 send it to a new page, which has the header but no column titles.
    if (room < kRowsOfClosing) {
        pages << page;
        page = emptyPage(inputs);
    }
    page.sections << closing(inputs, signature);
    pages << page;
    // Must run after the last page is added, since each footer shows the total; a page appended
    // later would have neither footer nor name.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        ReportSection footer{QStringLiteral("PiePagina"), Band::PageFooter, kFooterHeight, {}};
        footer.controls << textControl(QStringLiteral("NumeroPagina"),
                                QRect(0, 60, kBodyWidth, kFooterHeight - 60),
                                QStringLiteral("Pag. %1 di %2").arg(i + 1).arg(pages.size()), 8,
                                false, TextAlignment::Right);
        pages[i].sections << footer;
        pages[i].name = QStringLiteral("Attestato%1").arg(i + 1);
    }
    return pages;
}

} // namespace brevandia
