/*
 * Builds what sets a corrected statement apart from the one sent: a mark on its two pages, and a
 * page comparing the figures then and now. The comparison comes from figureChanges; the code here
 * only turns each change into three labels side by side and makes the section tall enough for
 * them. Both parts make their labels through one helper, so font and size agree.
 */
#include "statement/CorrectedStatement.h"

namespace brevandia {

using namespace report;

namespace {

constexpr int kWidth = 9495;
constexpr int kRow = 330;
const QString kMarking = QStringLiteral("Rendiconto rettificato");

ReportControl label(QRect box, const QString& caption, TextAlignment alignment, bool bold,
                    bool border, const QString& name = QString())
{
    ReportControl control;
    control.kind = ControlKind::Label;
    control.name = name;
    control.box = box;
    control.caption = caption;
    control.fontPoints = 9.75;
    control.bold = bold;
    control.border = border;
    control.alignment = alignment;
    return control;
}

} // namespace

// Adds a label at each call without looking for an earlier one, so it is to be called once for a
// given set of pages.
void markCorrected(StatementPages& pages)
{
    // The list holds pointers because the elements of a braced list are copies; the label has to
    // land in the caller's own pages.
    for (ReportLayout* page : {&pages.page1, &pages.page2})
        page->section(QStringLiteral("Section4"))
            .controls.append(label(QRect(3600, 0, 4100, 300), kMarking, TextAlignment::Centre,
                                   true, true, QStringLiteral("Label_Rettificato")));
}

ReportLayout correctionPage(const StatementFigures& sent, const StatementFigures& now,
                            QDate sentOn)
{
    ReportLayout page;
    page.name = QStringLiteral("StampaRettificaTrimestre");
    page.caption = QStringLiteral("Stampa Rettifica Trimestre");
    page.width = kWidth;
    page.margins = QMargins(1140, 1440, 1140, 1440);
    page.fontFamily = QStringLiteral("Arial");
    page.fontPoints = 8.25;

    // The parts follow the order of the figures in `now`, not that of the names tested below. Each
    // one leaves a space after it, which simplified() trims along with any doubled by an empty
    // value.
    QString period;
    for (const StatementFigure& figure : now)
        if (figure.name == QLatin1String("Periodo") || figure.name == QLatin1String("Mesi") ||
            figure.name == QLatin1String("Anno"))
            period += figure.value + QChar(' ');
    page.sections << ReportSection{
        QStringLiteral("Section4"), Band::ReportHeader, 1335,
        {label(QRect(0, 0, kWidth, 300), kMarking, TextAlignment::Centre, true, true),
         label(QRect(0, 450, kWidth, 300),
               QStringLiteral("Differenze dal rendiconto inviato al Comune il %1")
                   .arg(sentOn.toString(QStringLiteral("dd/MM/yyyy"))),
               TextAlignment::Centre, true, false),
         label(QRect(0, 810, kWidth, 300), QStringLiteral("Periodo: %1").arg(period.simplified()),
               TextAlignment::Centre, false, false)}};

    // The three columns fill kWidth with gaps of 45: 0 to 4995, 5040 to 7230, 7275 to 9495. The
    // rows below repeat these numbers, so a change here must be made there too.
    QList<ReportControl> rows{
        label(QRect(0, 0, 4995, 300), QStringLiteral("Voce"), TextAlignment::Left, true, true),
        label(QRect(5040, 0, 2190, 300), QStringLiteral("Inviato"), TextAlignment::Right, true, true),
        label(QRect(7275, 0, 2220, 300), QStringLiteral("Ora"), TextAlignment::Right, true, true)};
    const QList<FigureChange> changes = figureChanges(sent, now);
    // The first row starts at 390, under the headings. With two changes the rows stand at 390 and
    // 720, top ends at 1050 and the section is 1450 high.
    int top = kRow + 60;
    for (const FigureChange& change : changes) {
        rows << label(QRect(0, top, 4995, 300), change.name, TextAlignment::Left, false, true)
             << label(QRect(5040, top, 2190, 300), change.sent, TextAlignment::Right, false, true)
             << label(QRect(7275, top, 2220, 300), change.now, TextAlignment::Right, true, true);
        top += kRow;
    }
    // With no rows top is still 390, so the sentence takes the first row's place.
    if (changes.isEmpty())
        rows << label(QRect(0, top, kWidth, 300),
                      QStringLiteral("Nessuna cifra è cambiata da quando il rendiconto è stato "
                                     "inviato."),
                      TextAlignment::Left, false, false);
    page.sections << ReportSection{QStringLiteral("Section2"), Band::PageHeader, top + 400,
                                   std::move(rows)};
    page.sections << ReportSection{QStringLiteral("Section1"), Band::Detail, 0, {}};
    // The sent fingerprint is printed bare, while today's goes through fingerprintLine.
    page.sections << ReportSection{
        QStringLiteral("Section3"), Band::PageFooter, 390,
        {label(QRect(0, 60, 6000, 300),
               QStringLiteral("Impronta inviata: %1 - %2")
                   .arg(statementFingerprint(sent),
                        fingerprintLine(statementFingerprint(now))),
               TextAlignment::Left, false, false),
         label(QRect(7500, 60, 1995, 300), QStringLiteral("Allegato"), TextAlignment::Right, true,
               false)}};
    page.sections << ReportSection{QStringLiteral("Section5"), Band::ReportFooter, 30, {}};
    return page;
}

} // namespace brevandia
