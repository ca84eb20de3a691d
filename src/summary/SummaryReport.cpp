/*
 * Lays the summary's tables out as landscape pages. For each table summaryPages works out the
 * column widths once, then cuts the rows into pages, each built from the page header, the table's
 * titles and as many rows as fit; a second pass adds the footers, once the number of pages is
 * known. Positions and sizes are in twips, and the kRowsPerPage arithmetic has to match the
 * section heights used below, or rows would run into the footer. shownCell turns a cell into text
 * for both these pages and the window's grids.
 */
#include "summary/SummaryReport.h"

#include "data/values/NumberText.h"
#include "data/readers/SummaryTables.h"

namespace brevandia {

using namespace report;

namespace {

constexpr int kMargin = 567; // 1 cm
// 16838 - 2 * 567 = 15704 twips.
constexpr int kBodyWidth = kA4LandscapeTwips.width() - 2 * kMargin;
constexpr int kHeaderHeight = 1250;
constexpr int kTitleHeight = 330;
// The column titles take up to three lines ("1 trim." over "rimborso").
constexpr int kColumnTitleHeight = 500;
// Names keep this much; the number columns share the rest, up to kWidestNumber each. A text
// column before the name (a category's code) is as wide as the widest number.
constexpr int kNameWidth = 2600;
constexpr int kWidestNumber = 1400;
constexpr int kCodeWidth = kWidestNumber;
// Divides the free height below: (11906 - 1134 - 1250 - 330 - 500 - 330) / 250 gives 33 rows a
// page, rounded down.
constexpr int kRowHeight = 250;
constexpr int kFooterHeight = 330;
constexpr double kRowPoints = 7;
// Room for rows on a page: the sheet less margins, page header, table titles and footer.
constexpr int kRowsPerPage = (kA4LandscapeTwips.height() - 2 * kMargin - kHeaderHeight -
                              kTitleHeight - kColumnTitleHeight - kFooterHeight) /
                             kRowHeight;

// The first columns hold codes and a name; the name takes what the others leave, so a category
// line shows the whole title of its statement row.
QList<int> columnWidths(const SheetTable& table)
{
    // Counts the leading columns whose cells are text or empty and stops at the first with
    // anything else; a text column further right is sized as a number. In a table without rows
    // every column counts as text.
    int textColumns = 0;
    for (int i = 0; i < table.header.size(); ++i) {
        bool text = true;
        for (const QList<SheetCell>& row : table.rows)
            if (i < row.size() && row[i].kind != SheetCell::Kind::Text &&
                row[i].kind != SheetCell::Kind::Empty) {
                text = false;
                break;
            }
        if (!text)
            break;
        ++textColumns;
    }
    // At least one column takes the name's place, even when the first holds numbers.
    textColumns = std::max(1, textColumns);
    const int numbers = int(table.header.size()) - textColumns;
    const int codes = textColumns - 1;
    // Twelve numbers after a name get (15704 - 2600) / 12 = 1092 each. Five numbers after a code
    // and a name could have 2340 but are held to 1400. The test on numbers avoids a division by
    // zero in a table of text only.
    const int numberWidth =
        numbers > 0
            ? std::min(kWidestNumber, (kBodyWidth - codes * kCodeWidth - kNameWidth) / numbers)
            : 0;
    // The name takes the rest, rounding included, so the widths add up to kBodyWidth: with the
    // five numbers above, 15704 - 7000 - 1400 = 7304.
    const int nameWidth = kBodyWidth - numbers * numberWidth - codes * kCodeWidth;
    QList<int> widths;
    for (int i = 0; i < table.header.size(); ++i)
        widths << (i < codes ? kCodeWidth : i < textColumns ? nameWidth : numberWidth);
    return widths;
}

ReportSection pageHeader(const std::optional<AssociationRecord>& association,
                         const QString& coverage, const QDate& printedOn)
{
    ReportSection section{QStringLiteral("Intestazione"), Band::PageHeader, kHeaderHeight, {}};
    // Without an association record the page still comes out, filled from a default one.
    const AssociationRecord record = association.value_or(AssociationRecord{});
    section.controls << textControl(QStringLiteral("RagioneSociale"), QRect(0, 0, kBodyWidth, 330),
                             record.RagioneSociale, 12, true);
    // Only the filled numbers are listed, so the dash appears only between two of them.
    QStringList ids;
    if (!record.CFAss.trimmed().isEmpty())
        ids << QStringLiteral("C.F. %1").arg(record.CFAss.trimmed());
    if (!record.IscrRUNTSnum.trimmed().isEmpty())
        ids << QStringLiteral("Iscrizione RUNTS n. %1").arg(record.IscrRUNTSnum.trimmed());
    section.controls << textControl(QStringLiteral("DatiAssociazione"),
                                    QRect(0, 360, kBodyWidth, 260), ids.join(QStringLiteral(" - ")),
                                    9);
    section.controls << textControl(QStringLiteral("Titolo"), QRect(0, 700, kBodyWidth - 3000, 330),
                             QStringLiteral("Riepilogo %1").arg(coverage), 11, true);
    section.controls << textControl(
        QStringLiteral("DataStampa"), QRect(kBodyWidth - 3000, 700, 3000, 330),
        QStringLiteral("Stampato il %1").arg(printedOn.toString(QStringLiteral("dd/MM/yyyy"))), 8,
        false, TextAlignment::Right);
    return section;
}

ReportSection tableTitles(const SheetTable& table, const QList<int>& widths, bool continued)
{
    ReportSection section{QStringLiteral("Tabella"), Band::Detail,
                          kTitleHeight + kColumnTitleHeight, {}};
    section.controls << textControl(
        QStringLiteral("NomeTabella"), QRect(0, 0, kBodyWidth, kTitleHeight),
        continued ? table.name + QStringLiteral(" (segue)") : table.name, 10, true);
    int left = 0;
    for (int i = 0; i < table.header.size(); ++i) {
        section.controls << textControl(QStringLiteral("Colonna%1").arg(i),
                                 QRect(left, kTitleHeight, widths[i], kColumnTitleHeight),
                                 table.header[i], kRowPoints, true,
                                 i == 0 ? TextAlignment::Left : TextAlignment::Centre, true);
        left += widths[i];
    }
    return section;
}

ReportSection row(const QList<SheetCell>& cells, const QList<int>& widths, bool total, int number)
{
    ReportSection section{QStringLiteral("Riga%1").arg(number), Band::Detail, kRowHeight, {}};
    int left = 0;
    // Goes by the widths, not the cells: a short row is filled up with default cells, and cells
    // beyond the last column are left out.
    for (int i = 0; i < widths.size(); ++i) {
        const SheetCell cell = i < cells.size() ? cells[i] : SheetCell{};
        const bool textCell = cell.kind == SheetCell::Kind::Text;
        section.controls << textControl(QStringLiteral("Cella%1").arg(i),
                                 QRect(left, 0, widths[i], kRowHeight), shownCell(cell),
                                 kRowPoints, total,
                                 textCell ? TextAlignment::Left : TextAlignment::Right, true);
        left += widths[i];
    }
    return section;
}

ReportLayout emptyPage(const std::optional<AssociationRecord>& association,
                       const QString& coverage, const QDate& printedOn)
{
    ReportLayout page;
    page.name = QStringLiteral("Riepilogo");
    page.caption = QStringLiteral("Riepilogo %1").arg(coverage);
    page.paper = kA4LandscapeTwips;
    page.width = kBodyWidth;
    page.margins = QMargins(kMargin, kMargin, kMargin, kMargin);
    page.sections << pageHeader(association, coverage, printedOn);
    return page;
}

} // namespace

QString shownCell(const SheetCell& cell)
{
    // No default branch, so the compiler can warn of a kind added later without its text here.
    // Integer, Money and Hours share the integer field, so the kind alone decides how it reads.
    switch (cell.kind) {
    case SheetCell::Kind::Text:
        return cell.text;
    case SheetCell::Kind::Integer:
        return QString::number(cell.integer);
    case SheetCell::Kind::Decimal:
        return formatAmount(cell.decimal);
    case SheetCell::Kind::Money:
        // The integer holds cents: 123450 reads "1.234,50".
        return Amount::fromCents(cell.integer).text();
    case SheetCell::Kind::Date:
        return cell.date.toString(QStringLiteral("dd/MM/yyyy"));
    case SheetCell::Kind::Hours:
        return hoursMinutesText(cell.integer);
    case SheetCell::Kind::Empty:
        break;
    }
    return {};
}

QList<ReportLayout> summaryPages(const QList<SheetTable>& tables,
                                 const std::optional<AssociationRecord>& association,
                                 const QString& coverage, const QDate& printedOn)
{
    QList<ReportLayout> pages;
    for (const SheetTable& table : tables) {
        const QList<int> widths = columnWidths(table);
        qsizetype next = 0;
        // The test comes last so that a table without rows still gets one page with its titles.
        // With 40 rows the first page takes rows 0 to 32 and the second 33 to 39; with exactly 33
        // there is no second page.
        do {
            ReportLayout page = emptyPage(association, coverage, printedOn);
            page.sections << tableTitles(table, widths, next > 0);
            const qsizetype end = std::min(table.rows.size(), next + kRowsPerPage);
            for (; next < end; ++next)
                page.sections << row(table.rows[next], widths, next == table.rows.size() - 1,
                                     int(next));
            pages << page;
        } while (next < table.rows.size());
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        ReportSection footer{QStringLiteral("PiePagina"), Band::PageFooter, kFooterHeight, {}};
        footer.controls << textControl(QStringLiteral("NumeroPagina"),
                                QRect(0, 60, kBodyWidth, kFooterHeight - 60),
                                QStringLiteral("Pag. %1 di %2").arg(i + 1).arg(pages.size()), 8,
                                false, TextAlignment::Right);
        pages[i].sections << footer;
        // Replaces the shared name from emptyPage, so each page has its own: Riepilogo1,
        // Riepilogo2.
        pages[i].name = QStringLiteral("Riepilogo%1").arg(i + 1);
    }
    return pages;
}

} // namespace brevandia
