/*
 * Drives the summaries window as a user would, opening it from the quarterly window, choosing
 * years and ranges, and pressing its buttons, then reads the results from the grids, the PDFs and
 * the exported files. Each slot gets a new fixture with a filled register and an association
 * record, and cleanup() checks the dialogs and tears everything down. Answers to dialogs are
 * scripted before the click that brings them up. The last two slots open no window: they lay out
 * report pages directly, one with very wide figures and one with a table too long for a page.
 */
#include "SummaryFixture.h"

#include "../quarter/QuarterFixture.h"
#include "../statement/PdfText.h"
#include "data/tables/AssociationRecord.h"
#include "summary/FormRiepiloghi.h"
#include "export/SummarySheets.h"
#include "report/ReportPainter.h"
#include "statement/StatementRows.h"
#include "summary/SummaryReport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

namespace {

// The bottom right cell, where the grids show the grand total of the range. The total row is there
// even for a year without periods, so the grid is never empty here.
QString lastCell(QTableWidget* grid)
{
    return grid->item(grid->rowCount() - 1, grid->columnCount() - 1)->text();
}

} // namespace

class SummaryWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QuarterFixture> fixture_;
    // Becomes null by itself if the window is destroyed earlier, so the delete in cleanup() can
    // neither hit a dead window nor fail when none was opened.
    QPointer<FormRiepiloghi> window_;

    // A wrong name or widget type ends the whole run through qFatal, with the name in the message,
    // so callers can use the result without checking it.
    template <class T> T* get(const QString& name) const
    {
        T* widget = window_->findChild<T*>(name);
        if (!widget)
            qFatal("no control %s", qPrintable(name));
        return widget;
    }
    QTableWidget* grid(const QString& name) const { return get<QTableWidget>(name); }
    // The click is delivered before this returns, and so are the dialogs it raises. Whatever the
    // script should answer must therefore be queued before calling press().
    void press(const QString& name) const
    {
        QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton);
    }
    ScriptedDialogs& dialogs() { return fixture_->folder.dialogs; }

    // The quarterly window on year 2025, then the summaries opened from its button.
    void openFromQuarterlyWindow(const QString& year)
    {
        // The order matters: the summaries window takes its first year from the quarterly window,
        // so the year is typed before the button is clicked. The new window is then looked up
        // among the fixture's open windows.
        fixture_->open();
        fixture_->typeYear(year);
        fixture_->click(QStringLiteral("Com_Riepiloghi"));
        window_ = fixture_->folder.windows.find<FormRiepiloghi>();
        QVERIFY(window_);
    }

private slots:
    void init()
    {
        fixture_ = std::make_unique<QuarterFixture>();
        // Filled before any window opens, so that the first summary shown already has its figures.
        SummaryRegister(fixture_->db()).fill();
        AssociationRecord record;
        record.RagioneSociale = QStringLiteral("Protezione Civile Val d'Orba ODV");
        record.CFAss = QStringLiteral("90012345678");
        // The PDF test looks for this name on every page.
        saveAssociationRecord(fixture_->db(), record);
    }
    void cleanup()
    {
        // The dialogs belong to the fixture, so they are checked while it still exists. The window
        // goes next, before the register and the window list it was opened with.
        VERIFY_DIALOGS(dialogs());
        delete window_.data();
        fixture_.reset();
    }

    void opensOnTheYearOfTheQuarterlyWindow()
    {
        openFromQuarterlyWindow(QStringLiteral("2025"));
        // Volunteers and types group the same services in two ways, so both grids end with the
        // same reimbursement. The categories' grid ends with the costs, a different sum.
        QCOMPARE(lastCell(grid("Grid_Volontari")), QStringLiteral("165,00"));
        QCOMPARE(lastCell(grid("Grid_Tipi")), QStringLiteral("165,00"));
        QCOMPARE(lastCell(grid("Grid_Categorie")), QStringLiteral("160,50"));
        // The label names the periods found, not the range asked for: the third quarter of 2025 is
        // missing because the register has none.
        QVERIFY2(get<QLabel>("Label_Periodi")->text().contains(
                     QStringLiteral("1 Trimestre 2025, 2 Trimestre 2025, 4 Trimestre 2025, "
                                    "5 Altro periodo 2025")),
                 qPrintable(get<QLabel>("Label_Periodi")->text()));
        QCOMPARE(grid("Grid_Volontari")->item(0, 0)->text(), QStringLiteral("Niccolò Bianchi"));
    }

    // Hours in hours and minutes, as the RIA details show them: on screen and on paper.
    void hoursReadAsHoursAndMinutes()
    {
        openFromQuarterlyWindow(QStringLiteral("2025"));
        QTableWidget* volunteers = grid("Grid_Volontari");
        // The last column is the total reimbursement and the one before it the total hours. The
        // header is checked next, so a moved column fails there and not with a puzzling figure.
        const int total = volunteers->columnCount() - 2;
        QCOMPARE(volunteers->horizontalHeaderItem(total)->text(), QStringLiteral("Totale ore"));
        int rossi = -1;
        for (int row = 0; row < volunteers->rowCount(); ++row)
            if (volunteers->item(row, 0)->text() == QLatin1String("Rossi Mario"))
                rossi = row;
        QVERIFY(rossi >= 0);
        QCOMPARE(volunteers->item(rossi, 2)->text(), QStringLiteral("08:15")); // 05:45 + 02:30
        // 855 minutes are 14 hours and 15 minutes; the decimal form of the same figure would be
        // 14,25.
        QCOMPARE(volunteers->item(rossi, total)->text(), QStringLiteral("14:15"));
        // 1525 minutes: 25 * 60 = 1500, and 25 more. Hours run on past 24 and do not wrap into
        // days.
        QCOMPARE(volunteers->item(volunteers->rowCount() - 1, total)->text(),
                 QStringLiteral("25:25"));
        const QList<QTableWidgetItem*> alert =
            grid("Grid_Tipi")->findItems(QStringLiteral("ALLERTA IDROGEOLOGICA"), Qt::MatchExactly);
        QCOMPARE(alert.size(), 1);
        QCOMPARE(grid("Grid_Tipi")->item(alert.first()->row(), total)->text(),
                 QStringLiteral("18:45"));

        const QString path = fixture_->folder.file(QStringLiteral("ore.pdf"));
        // Two dialogs follow the press: the file chooser, which gets this path, and the message
        // after the file is written, which gets the OK.
        dialogs().chooseFile(path);
        dialogs().answerOk();
        press("Com_Pdf");
        QString error;
        const PdfText pdf = readPdfText(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!pdf.find(1, QStringLiteral("14:15")).isEmpty());
        // Finding 14:15 alone would not prove the decimal form is gone from the paper, so its
        // absence is checked too.
        QVERIFY(pdf.find(1, QStringLiteral("14,25")).isEmpty());
    }

    // A year typed and confirmed with Enter, or a range of periods and "Mostra".
    void rangesChosenAsAPersonDoes_data()
    {
        // An empty year means the row tests the range; otherwise the range is empty and is never
        // indexed.
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("range"); // from label, from year, to label, to year
        QTest::addColumn<QString>("total");
        QTest::newRow("year typed") << "2026" << QStringList() << "26,67";
        QTest::newRow("year typed that has no periods") << "2024" << QStringList() << "0,00";
        // The 165,00 of 2025 less the 98,33 of its first quarter, plus the 26,67 of 2026, is
        // 93,34.
        QTest::newRow("range across years")
            << "" << QStringList{"2 Trimestre", "2025", "1 Trimestre", "2026"} << "93,34";
        // Rossi's 58,33 and Bianchi's 40,00.
        QTest::newRow("one quarter") << ""
                                     << QStringList{"1 Trimestre", "2025", "1 Trimestre", "2025"}
                                     << "98,33";
    }
    void rangesChosenAsAPersonDoes()
    {
        QFETCH(QString, year);
        QFETCH(QStringList, range);
        QFETCH(QString, total);
        openFromQuarterlyWindow(QStringLiteral("2025"));
        if (!year.isEmpty()) {
            // Typed straight over the year the window opened with, as a person does.
            QComboBox* box = get<QComboBox>("Combo_Anno");
            QTest::keyClicks(box, year);
            // Enter alone has to refresh the grids: Com_Mostra is not pressed in this branch.
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            // On a list that cannot be edited, setCurrentText changes nothing when no entry
            // matches, so the labels must be spelled exactly as the window lists them. The years
            // are written into the edit field instead.
            get<QComboBox>("Combo_DalPeriodo")->setCurrentText(range[0]);
            get<QComboBox>("Combo_DalAnno")->setEditText(range[1]);
            get<QComboBox>("Combo_AlPeriodo")->setCurrentText(range[2]);
            get<QComboBox>("Combo_AlAnno")->setEditText(range[3]);
            press("Com_Mostra");
        }
        QCOMPARE(lastCell(grid("Grid_Volontari")), total);
    }

    void aRangeEndingBeforeItStartsIsRefused()
    {
        openFromQuarterlyWindow(QStringLiteral("2025"));
        // Only the labels change. Both years stay at 2025, so the range runs backwards within one
        // year.
        get<QComboBox>("Combo_DalPeriodo")->setCurrentText("4 Trimestre");
        get<QComboBox>("Combo_AlPeriodo")->setCurrentText("1 Trimestre");
        dialogs().answerOk();
        press("Com_Mostra");
        QVERIFY2(dialogs().last().text.startsWith(QStringLiteral("Il periodo iniziale")),
                 qPrintable(dialogs().last().text));
        // The summary shown stays that of the year.
        QCOMPARE(lastCell(grid("Grid_Volontari")), QStringLiteral("165,00"));
    }

    void pdfIsLandscapeWithHeaderAndPageNumbers()
    {
        openFromQuarterlyWindow(QStringLiteral("2025"));
        const QString path = fixture_->folder.file(QStringLiteral("riepilogo.pdf"));
        dialogs().chooseFile(path);
        dialogs().answerOk();
        press("Com_Pdf");
        QVERIFY2(dialogs().last().text.contains(path), qPrintable(dialogs().last().text));
        QString error;
        const PdfText pdf = readPdfText(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pdf.pages.size(), 3); // one table a page
        for (int page = 1; page <= 3; ++page) {
            // pages is indexed from 0, while find() takes page numbers from 1.
            QVERIFY(pdf.pages[page - 1].width() > pdf.pages[page - 1].height());
            QVERIFY(!pdf.find(page, QStringLiteral("Pag. %1 di 3").arg(page)).isEmpty());
            QVERIFY(!pdf.find(page, QStringLiteral("Protezione Civile Val d'Orba ODV")).isEmpty());
            QVERIFY(!pdf.find(page, QStringLiteral("Riepilogo anno 2025")).isEmpty());
        }
        // The tables follow a fixed order: volunteers on page 1 and expenses on page 3.
        QVERIFY(!pdf.find(1, QStringLiteral("Niccolò Bianchi")).isEmpty());
        QVERIFY(!pdf.find(1, QStringLiteral("165,00")).isEmpty());
        QVERIFY(!pdf.find(3, QStringLiteral("160,50")).isEmpty());
    }

    void printGoesToThePrinterChosen()
    {
        openFromQuarterlyWindow(QStringLiteral("2025"));
        const QString path = fixture_->folder.file(QStringLiteral("stampa.pdf"));
        // The scripted print dialog sends the output to a file, which lets the printed pages be
        // read back like the PDF. No OK is queued, unlike for the PDF.
        dialogs().printToFile(path);
        press("Com_Stampa");
        QString error;
        const PdfText pdf = readPdfText(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pdf.pages.size(), 3);
        QVERIFY(pdf.pages[0].width() > pdf.pages[0].height());

        // The same button once more, with the print dialog cancelled this time.
        dialogs().cancelPrint();
        press("Com_Stampa");
    }

    // The one file named is written where named; the CSVs go into a folder named after it,
    // not scattered beside it.
    void exportWritesTheNamedFileAndACsvFolder()
    {
        openFromQuarterlyWindow(QStringLiteral("2025"));
        // A folder made for this test alone, so that the listing below shows only what the export
        // wrote.
        const QString folder = fixture_->folder.file(QStringLiteral("esportazioni"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("Anno 2025.ods"));
        dialogs().chooseFile(path);
        dialogs().answerOk();
        press("Com_Esporta");
        QVERIFY(QFile::exists(path));
        // QDir::Files leaves subfolders out, so the CSV folder may stand here but no loose CSV
        // may.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Anno 2025.ods"});
        // The CSV folder and the files in it take the chosen name without its extension.
        const QDir csv(QDir(folder).filePath(QStringLiteral("Anno 2025 - CSV")));
        QVERIFY(csv.exists(QStringLiteral("Anno 2025 - Volontari.csv")));
        QVERIFY(csv.exists(QStringLiteral("Anno 2025 - Spese.csv")));
        // The message shows the path as the platform writes it, with backslashes on Windows, so
        // the expected text is converted the same way.
        QVERIFY2(dialogs().last().text.contains(QDir::toNativeSeparators(csv.path())),
                 qPrintable(dialogs().last().text));
    }

    // Column titles and the widest figures a year may bring print whole, not cut.
    void everyTitleAndFigureFitsItsBox()
    {
        RegisterSummary summary = readSummary(fixture_->db(), PeriodRange::wholeYear("2025"));
        ServiceLine busiest;
        busiest.name = QStringLiteral("Dell'Acqua Bartolomeo Maria Giovanni");
        // Minutes are given as hours times 60, so the hours print with five digits. The total's
        // 999999 * 60 = 59,999,940 still fits a 32-bit int.
        for (ServiceFigures& quarter : busiest.quarters)
            quarter = {9999, 9999, 99999 * 60, Amount::fromCents(9'999'999)};
        busiest.total = {99999, 99999, 999999 * 60, Amount::fromCents(99'999'999)};
        summary.volunteers << busiest;
        // A category line is titled by its statement row: every row's title prints whole.
        for (const StatementRow& statementRow : statementRows())
            summary.categories << ExpenseLine{statementRow.code, statementRow.description, {}, {}};
        summary.categoryTotal.total = Amount::fromCents(999'999'999);
        const QList<report::ReportLayout> pages =
            summaryPages(summarySheets(summary), loadAssociationRecord(fixture_->db()),
                         summary.range.text(), QDate(2026, 12, 16));
        // Compared with an empty list instead of tested for emptiness, so a failure names a field
        // that is cut.
        for (const report::ReportLayout& page : pages)
            QCOMPARE(report::fieldsThatDoNotFit(page), QStringList());
    }

    void longTablesGoOnOnNewPages()
    {
        SheetTable table{QStringLiteral("Riepilogo volontari"), {"Cognome Nome", "RIA"}, {}};
        for (int i = 0; i < 100; ++i)
            table.rows << QList<SheetCell>{SheetCell::of(QStringLiteral("Volontario %1").arg(i)),
                                           SheetCell::whole(i)};
        // No association record is passed: the pages must also come out without one.
        const QList<report::ReportLayout> pages =
            summaryPages({table}, std::nullopt, QStringLiteral("anno 2025"), QDate(2026, 12, 16));
        QVERIFY(pages.size() >= 3);
        int rows = 0;
        for (int i = 0; i < pages.size(); ++i) {
            const report::ReportLayout& page = pages[i];
            QCOMPARE(page.paper, kA4LandscapeTwips);
            QCOMPARE(page.field("PiePagina", "NumeroPagina").caption,
                     QStringLiteral("Pag. %1 di %2").arg(i + 1).arg(pages.size()));
            // The table's name carries "(segue)" on every page but the first.
            QCOMPARE(page.field("Tabella", "NomeTabella").caption.endsWith("(segue)"), i > 0);
            // Every row stays above the footer.
            const report::ReportSection& last = page.sections[page.sections.size() - 2];
            QVERIFY(page.sectionTop(last) + last.height <=
                    page.sectionTop(page.section("PiePagina")));
            // Three sections of each page are not rows, the table's title and the footer among
            // them; the rest are one section per row. A new fixed section in the layout means
            // changing this 3.
            rows += int(page.sections.size()) - 3;
        }
        // A row dropped or printed twice at a page break would change this sum.
        QCOMPARE(rows, 100);
    }
};

// The windows need a full QApplication, which QTEST_MAIN creates in a program that uses widgets.
QTEST_MAIN(SummaryWindowTest)
#include "SummaryWindowTest.moc"
