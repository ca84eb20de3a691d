#include "statement/RecipientBlock.h"

#include "report/ReportPainter.h"
#include "statement/StatementLayouts.h"

namespace brevandia {

namespace {

const QString kReportHeader = QStringLiteral("Section4");

// The designed tops of the five lines, and the lowest a line may reach: a little above the
// frame of the title, at 2790.
constexpr int kTops[kRecipientLines] = {540, 840, 1155, 1455, 1755};
constexpr int kLastLineHeight = 300;
constexpr int kBlockBottom = 2745;
// The room counted for a letter still to be typed: a lower-case letter of middle width.
constexpr QChar kAverageLetter = QLatin1Char('o');
constexpr int kMostLettersCounted = 200;

QString recipientName(int line)
{
    return QStringLiteral("Label_Destinatario%1").arg(line + 1);
}

// The spare second lines the block holds below its five designed lines.
int spareLines(int lineHeight)
{
    return (kBlockBottom - kTops[kRecipientLines - 1] - kLastLineHeight) / lineHeight;
}

struct Measure
{
    const report::ReportLayout& layout;
    report::ReportControl label;

    int lines(const QString& text)
    {
        label.caption = text;
        return report::wrappedLineCount(layout, label, label.box.width());
    }
};

} // namespace

QList<RecipientLineRoom> recipientRoom(const QStringList& texts)
{
    const report::ReportLayout page = statementPage1Layout();
    Measure measure{page, page.field(kReportHeader, recipientName(0))};
    const int height = report::lineHeight(page, measure.label);
    QList<RecipientLineRoom> room;
    int spare = spareLines(height);
    for (int i = 0; i < kRecipientLines; ++i) {
        RecipientLineRoom line;
        line.lines = measure.lines(texts.value(i));
        const int extra = qMin(line.lines - 1, spare);
        line.fits = extra == line.lines - 1;
        spare -= extra;
        room << line;
    }
    // What is left over may go to any line; a line may keep the second lines it already has.
    for (int i = 0; i < kRecipientLines; ++i) {
        RecipientLineRoom& line = room[i];
        if (!line.fits)
            continue;
        const int allowed = line.lines + spare;
        const QString text = texts.value(i);
        int low = 0;
        int high = kMostLettersCounted;
        while (low < high) {
            const int more = (low + high + 1) / 2;
            if (measure.lines(text + QString(more, kAverageLetter)) <= allowed)
                low = more;
            else
                high = more - 1;
        }
        line.charactersLeft = low;
    }
    return room;
}

void placeRecipients(report::ReportLayout& page1)
{
    const report::ReportControl& first = page1.field(kReportHeader, recipientName(0));
    const int height = report::lineHeight(page1, first);
    int spare = spareLines(height);
    int shift = 0;
    for (int i = 0; i < kRecipientLines; ++i) {
        report::ReportControl& label = page1.field(kReportHeader, recipientName(i));
        const int lines = report::wrappedLineCount(page1, label, label.box.width());
        const int extra = qMin(lines - 1, spare);
        spare -= extra;
        label.condensable = false;
        label.box.moveTop(kTops[i] + shift);
        // A one-line box keeps its designed height; a taller one holds whole lines only. A
        // text the block has no room for is cut and reported like every other field.
        if (extra > 0)
            label.box.setHeight((extra + 1) * height);
        shift += extra * height;
    }
}

} // namespace brevandia
