/*
 * Checks report layouts built in memory: which filled fields are cut short, how a picture fills
 * its box, and where sections stand on the sheet. The picture tests go from pictureLayout through
 * render, which paints the page into an image, to red, which samples single points of it. The
 * other tests question the layout directly and paint nothing. Positions are in twips, 1440 to the
 * inch, and only render and red convert them to pixels.
 */
#include "platform/Failure.h"
#include "report/ReportLayout.h"
#include "report/ReportPainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace brevandia;
using namespace brevandia::report;

namespace {

// A page with one picture box 2000 by 1000 twips at 1000, 1000 from the paper's corner.
ReportLayout pictureLayout(const QImage& picture, SizeMode mode)
{
    ReportLayout layout;
    layout.name = QStringLiteral("Prova");
    layout.margins = QMargins(500, 600, 500, 600);
    ReportControl image;
    image.kind = ControlKind::Image;
    image.name = QStringLiteral("Image1");
    // Relative to the section, which is the first and so starts at the margins: 500 + 500 across
    // and 400 + 600 down give 1000, 1000 on the paper.
    image.box = QRect(500, 400, 2000, 1000);
    ReportSection header{QStringLiteral("Section4"), Band::ReportHeader, 2000, {image}};
    layout.sections << header;
    // The picture is set by section and control name, so the section has to be in the layout
    // first.
    layout.setPicture(QStringLiteral("Section4"), QStringLiteral("Image1"), picture,
                      Qt::AlignCenter, mode);
    return layout;
}

// The page drawn at one pixel for 10 twips.
QImage render(const ReportLayout& layout)
{
    QImage page(layout.paper / 10, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // The scale lets paintPage go on working in twips while the image has a tenth as many pixels
    // each way.
    painter.scale(0.1, 0.1);
    paintPage(painter, layout);
    return page;
}

// Takes twips from the paper's corner. The limits leave some room for blended colours, while white
// fails because its green is 255.
bool red(const QImage& page, int xTwips, int yTwips)
{
    const QColor colour = page.pixelColor(xTwips / 10, yTwips / 10);
    return colour.red() > 200 && colour.green() < 60;
}

} // namespace

class ReportLayerTest : public QObject
{
    Q_OBJECT

private slots:
    // Which filled fields print cut short: one-line boxes after condensing as far as allowed,
    // taller boxes after wrapping into the lines they hold. Fixed texts are never listed.
    void fieldsThatDoNotFit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<bool>("border");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("fits");
        const QRect line(0, 0, 1500, 300);
        const QRect tall(0, 0, 3300, 720); // three lines of Arial 9.75
        QTest::newRow("short number") << "Label_RUNTS" << line << true << "98765" << true;
        QTest::newRow("a few points too long: condensed")
            << "Label_RUNTS" << line << true << "RUNTS-2023-001" << true;
        // Condensing has a limit: the 14 characters of "RUNTS-2023-001" still fit the 1500 twips,
        // these 21 do not.
        QTest::newRow("far too long") << "Label_RUNTS" << line << true << "RUNTS-2023-0001234567"
                                      << false;
        QTest::newRow("name wraps into its lines")
            << "Label_RagioneSociale" << tall << false
            << "Associazione di Volontariato di Protezione Civile Valle Serena ODV" << true;
        QTest::newRow("one long word breaks within its lines")
            << "Label_RagioneSociale" << tall << false << QString(40, QChar('M')) << true;
        QTest::newRow("more lines than the box holds")
            << "Label_RagioneSociale" << tall << false
            << "Associazione di Volontariato di Protezione Civile Valle Serena ODV, sezione "
               "intercomunale dei comuni di Morvento, Roccabella, Pianfiorito e Castelvecchio "
               "sul Lago, gruppo comunale di Morvento"
            << false;
        // An empty name marks a fixed text. The caption and box are those of "far too long", yet
        // nothing is reported.
        QTest::newRow("fixed text is the layout's own") << "" << line << false
                                                        << "RUNTS-2023-0001234567" << true;
    }

    void fieldsThatDoNotFit()
    {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        QFETCH(bool, border);
        QFETCH(QString, caption);
        QFETCH(bool, fits);
        ReportLayout layout;
        layout.name = QStringLiteral("Prova");
        ReportControl label;
        label.name = name;
        // Moves the box away from the section's corner without changing its size, on which the
        // result should depend.
        label.box = box.translated(200, 100);
        label.caption = caption;
        label.fontPoints = 9.75;
        label.border = border;
        label.alignment = TextAlignment::Centre;
        layout.sections << ReportSection{QStringLiteral("Section2"), Band::PageHeader, 2000, {label}};
        // The qualifier is needed: inside the class the plain name would find this test slot,
        // which hides the function under test.
        const QStringList cut = report::fieldsThatDoNotFit(layout);
        QCOMPARE(cut, fits ? QStringList() : QStringList{name});
    }

    void pictureSizeModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<bool>>("expected"); // box centre, centre +-900 across, corner
        // A square picture in a 2:1 box: zoom keeps it square in the middle, stretch fills.
        QTest::newRow("zoom") << int(SizeMode::Zoom) << QList<bool>{true, false, false};
        QTest::newRow("stretch") << int(SizeMode::Stretch) << QList<bool>{true, true, true};
    }

    void pictureSizeModes()
    {
        QFETCH(int, mode);
        QFETCH(QList<bool>, expected);
        QImage square(50, 50, QImage::Format_RGB32);
        square.fill(Qt::red);
        const QImage page = render(pictureLayout(square, SizeMode(mode)));
        const int left = 1000, top = 1000; // margins plus the box's place
        QCOMPARE(red(page, left + 1000, top + 500), expected[0]);
        // Samples 100 twips from the left and right edges. Zoom makes the square 1000 wide, from
        // 500 to 1500 in the box, so both points stay white; the stretched picture reaches them.
        QCOMPARE(red(page, left + 100, top + 500) || red(page, left + 1900, top + 500),
                 expected[1]);
        QCOMPARE(red(page, left + 30, top + 30), expected[2]);
        if (SizeMode(mode) == SizeMode::Zoom) { // 1000 by 1000, centred
            // Tests the square's edges closely: 520 and 1480 lie 20 twips inside it, 470 and 1530
            // lie 30 outside. At 10 twips a pixel that leaves two or three pixels for rounding.
            QVERIFY(red(page, left + 520, top + 30) && red(page, left + 1480, top + 970));
            QVERIFY(!red(page, left + 470, top + 500) && !red(page, left + 1530, top + 500));
        }
    }

    void unknownNamesAreRefused()
    {
        ReportLayout layout = pictureLayout(QImage(), SizeMode::Zoom);
        // The two halves cover both ways a name can be wrong: here the section does not exist,
        // below the section exists but has no such field.
        QVERIFY_THROWS_EXCEPTION(Failure, layout.setCaption(QStringLiteral("Section9"),
                                                            QStringLiteral("Image1"), {}));
        try {
            layout.field(QStringLiteral("Section4"), QStringLiteral("Label_X"));
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QCOMPARE(failure.description(),
                     QStringLiteral("Il report Prova non ha il campo Label_X nella sezione "
                                    "Section4."));
        }
    }

    void pageFooterStandsAtTheFootOfTheSheet()
    {
        ReportLayout layout = pictureLayout(QImage(), SizeMode::Zoom);
        layout.sections << ReportSection{QStringLiteral("Section2"), Band::PageHeader, 3000, {}}
                        << ReportSection{QStringLiteral("Section3"), Band::PageFooter, 400, {}}
                        << ReportSection{QStringLiteral("Section5"), Band::ReportFooter, 30, {}};
        QCOMPARE(layout.sectionTop(layout.section(QStringLiteral("Section2"))), 600 + 2000);
        // The page footer is measured up from the foot of the sheet, not from the section before
        // it: 16838 less the bottom margin of 600 and its own height of 400 gives 15838.
        QCOMPARE(layout.sectionTop(layout.section(QStringLiteral("Section3"))), 16838 - 600 - 400);
        // The report footer follows the flowing sections, 2000 + 3000 below the top margin of 600.
        // The page footer's 400 is not counted, although it comes earlier in the list.
        QCOMPARE(layout.sectionTop(layout.section(QStringLiteral("Section5"))), 600 + 5000);
    }
};

QTEST_MAIN(ReportLayerTest)
#include "ReportLayerTest.moc"
