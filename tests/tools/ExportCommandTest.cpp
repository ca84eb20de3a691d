/*
 * Checks the admin program's export command against a register filled once with known sample rows.
 * A year's export is read back from disk, as CSV and as a spreadsheet, and compared with the
 * expected totals. The other tests cover a year without periods and arguments that must be refused
 * without leaving files.
 */
#include "../summary/SheetFiles.h"
#include "../summary/SummaryFixture.h"

#include "support/AdminRun.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

class ExportCommandTest : public QObject
{
    Q_OBJECT

    TestFolder folder_;
    // Export targets lie outside the program folder, one subfolder for each case.
    QTemporaryDir out_;

    using Run = test::AdminRun;

    static Run admin(const QStringList& args) { return test::runAdmin(args); }

private slots:
    // Qt Test runs this once before the other tests, which then only read the register.
    void initTestCase()
    {
        SummaryRegister(folder_.db()).fill();
    }

    void yearGoesToTheFolderAsCsvAndSpreadsheet()
    {
        // The space in the name checks that the path survives as a single argument.
        const QString target = QDir(out_.path()).filePath(QStringLiteral("anno 2025"));
        const Run run = admin({"export", "--config", folder_.file("agg.ini"), "--year", "2025",
                               "--to", target});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // No line of the server's or the driver's on the terminal.
        for (const char* english : {"WARNING", "NOTICE", "QPSQL", "QSqlDatabase"})
            QVERIFY2(!run.err.contains(QLatin1String(english)), qPrintable(run.err));
        // One line for each file written, eight in all for the year.
        QCOMPARE(run.out.count(QStringLiteral("Scritto: ")), 8);

        QFile csv(QDir(target).filePath(QStringLiteral("Registro 2025 - Riepilogo categorie.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        bool bom = false;
        const QList<QStringList> rows = readCsv(csv.readAll(), &bom);
        QVERIFY(bom);
        // Amounts use a decimal comma. The last column is the sum of the others: 150,50 + 9,99 +
        // 0,01 = 160,50.
        QCOMPARE(rows.last(), QStringList({"", "Totale", "150,50", "0,00", "0,00", "9,99", "0,01",
                                           "160,50"}));
        QFile ods(QDir(target).filePath(QStringLiteral("Registro 2025.ods")));
        QVERIFY(ods.open(QIODevice::ReadOnly));
        // An .ods file is a zip archive; this one must have exactly three entries.
        QCOMPARE(readZip(ods.readAll()).size(), 3);
    }

    // A year without periods still gives the files, and says why they hold no rows.
    void yearWithoutPeriodsIsSaidSo()
    {
        const QString target = QDir(out_.path()).filePath(QStringLiteral("anno 2024"));
        // Here --config is given the folder rather than the agg.ini inside it; both forms have to
        // work.
        const Run run = admin({"export", "--config", folder_.path(), "--year", "2024", "--to",
                               target});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("Nessun periodo del 2024")), qPrintable(run.err));
        QVERIFY(QFile::exists(QDir(target).filePath(QStringLiteral("Registro 2024.ods"))));
    }

    void wrongArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // A missing option ends with 2 and the usage text, a bad value or a missing agg.ini with 1
        // and a message naming the culprit.
        QTest::newRow("no folder") << QStringList{"--config", "AGG", "--year", "2025"} << 2
                                   << "Uso:";
        QTest::newRow("year not of four digits")
            << QStringList{"--config", "AGG", "--year", "25", "--to", "OUT"} << 1 << "25";
        QTest::newRow("no agg.ini there")
            << QStringList{"--config", "/nessuna/cartella", "--year", "2025", "--to", "OUT"} << 1
            << "agg.ini";
    }
    void wrongArgumentsAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        // The data rows hold placeholders that are replaced here by real paths. Parts of strings
        // are replaced too, so a new row must not use AGG or OUT for anything else.
        args.replaceInStrings(QStringLiteral("AGG"), folder_.file("agg.ini"));
        args.replaceInStrings(QStringLiteral("OUT"), QDir(out_.path()).filePath("rifiutato"));
        const Run run = admin(QStringList{"export"} + args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        // The target may be absent or empty, but no refused export may leave a file in it. All
        // rows share this folder, so one stray file would fail the later rows as well.
        QVERIFY(!QDir(out_.path()).exists(QStringLiteral("rifiutato")) ||
                QDir(QDir(out_.path()).filePath("rifiutato")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ExportCommandTest)
#include "ExportCommandTest.moc"
