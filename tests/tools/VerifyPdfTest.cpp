// brevandia-admin verify --pdf: a statement's PDF told apart by its SHA-256, else by the
// fingerprint its metadata carries, and compared with the register's figures now.
#include "../statement/StatementFixture.h"
#include "data/engine/Sql.h"
#include "data/tables/SendingTable.h"
#include "statement/StatementFigures.h"
#include "support/AdminRun.h"
#include "support/TestFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

using namespace brevandia;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each row of verify_data() gets its own folder and register. verify() has the command write a
// real statement, records it as sent, then changes the register or swaps the file before running
// verify --pdf. The exit codes expected are 0 when the figures agree, 1 when the file is not
// recognised or cannot be read, 2 for a wrong command line and 3 when the figures have changed
// since the sending.
class VerifyPdfTest : public QObject
{
    Q_OBJECT

private slots:
    void verify_data()
    {
        // The texts in "said" are looked for as parts of the standard output, so a row can give
        // just the start of a sentence.
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("changedSince");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("the file sent") << "sent" << false << 0
            << QStringList{"Il file è il rendiconto inviato al Comune il 12/04/2025 per il periodo 1 Trimestre 2025",
                           "Le cifre del registro sono ancora quelle inviate."};
        // The expense added has ImportoSpesa 2000, which counts as 20,00: A.2 goes from 150,00 to
        // 170,00 and the total from 1.486,50 to 1.506,50.
        QTest::newRow("the file sent, an item added since") << "sent" << true << 3
            << QStringList{"Il file è il rendiconto inviato",
                           "Le cifre del registro sono cambiate dopo l'invio:",
                           "  A.2: 150,00 -> 170,00", "  Totale: 1.486,50 -> 1.506,50"};
        QTest::newRow("another file of the same figures") << "copy" << false << 0
            << QStringList{"Il file non è quello inviato, ma porta le stesse cifre",
                           "per il periodo 1 Trimestre 2025"};
        QTest::newRow("a statement never sent") << "other" << false << 1
            << QStringList{"Il file non è un rendiconto che questo registro ha segnato come inviato (impronta "};
        QTest::newRow("a file that is no statement") << "plain" << false << 1
            << QStringList{"(non porta l'impronta di un rendiconto)."};
    }

    void verify()
    {
        QFETCH(QString, which);
        QFETCH(bool, changedSince);
        QFETCH(int, exitCode);
        QFETCH(QStringList, said);
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const QString ini = folder.file(QStringLiteral("agg.ini"));
        const QString sent = folder.file(QStringLiteral("inviato.pdf"));
        const test::AdminRun written =
            test::runAdmin({"statement", "--config", ini, "--year", "2025", "--period",
                            "1 Trimestre", "--pdf", sent});
        QCOMPARE(written.exitCode, 0);
        SendingRecord record;
        // Period 11 is the "1 Trimestre" 2025 printed above. The expense inserted further down
        // uses the same key, otherwise these figures would not move.
        record.periodId = 11;
        record.sentOn = QDate(2025, 4, 12);
        // Dereferenced without a check, so the seeded register must hold period 11.
        const StatementFigures figures = *readStatementFigures(folder.db(), 11);
        record.figures = figuresJson(figures);
        record.fingerprint = statementFingerprint(figures);
        record.fileName = sent;
        // The hash is of the bytes on disk, so it has to be taken after the command has written
        // the file, and the file must stay untouched from here on.
        record.pdfSha = QString::fromLatin1(
            QCryptographicHash::hash(contentOf(sent), QCryptographicHash::Sha256).toHex());
        SendingTable::add(folder.db(), record);
        // Inserted after the sending is recorded: the record keeps the old figures while the
        // register moves on. Done earlier, both would agree and the exit code would be 0.
        if (changedSince)
            exec(folder.db(), "INSERT INTO TabellaSpese (Anno, RendID, TrimID, Data, "
                              "CodiceCategoria, ImportoSpesa) VALUES ('2025', 11, 1, "
                              "'2025-03-01', 'CodiceA2', 2000)");

        QString checked = sent;
        if (which == QLatin1String("copy")) {
            // Another file with the same figures: other bytes, the same fingerprint.
            checked = folder.file(QStringLiteral("copia.pdf"));
            QFile copy(checked);
            QVERIFY(copy.open(QIODevice::WriteOnly));
            // One byte after the end of the PDF changes its SHA-256 and leaves its metadata as it
            // was. The QFile closes at the end of this branch, so the bytes are on disk before the
            // command reads them.
            copy.write(contentOf(sent) + "\n");
        } else if (which == QLatin1String("other")) {
            checked = folder.file(QStringLiteral("altro.pdf"));
            // A genuine statement of the second quarter, for which no sending is recorded: neither
            // its hash nor its fingerprint can be found.
            QCOMPARE(test::runAdmin({"statement", "--config", ini, "--year", "2025", "--period",
                                     "2 Trimestre", "--pdf", checked})
                         .exitCode,
                     0);
        } else if (which == QLatin1String("plain")) {
            checked = folder.file(QStringLiteral("testo.pdf"));
            QFile plain(checked);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            // It begins like a PDF but carries no metadata, hence no fingerprint to fall back on.
            plain.write("%PDF-1.4\nnothing\n");
        }
        const test::AdminRun run = test::runAdmin({"verify", "--pdf", checked, "--config", ini});
        // QVERIFY2 rather than QCOMPARE, so that a wrong exit code shows what the command printed.
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
        for (const QString& line : said)
            QVERIFY2(run.out.contains(line), qPrintable(run.out));
    }

    void wrongArguments()
    {
        // An option without its value and an unknown option are mistakes of usage, exit 2. A
        // well-formed command whose files do not exist fails with 1.
        QCOMPARE(test::runAdmin({"verify", "--pdf"}).exitCode, 2);
        QCOMPARE(test::runAdmin({"verify", "--pdf", "x.pdf", "--altro", "y"}).exitCode, 2);
        const test::AdminRun missing =
            test::runAdmin({"verify", "--pdf", "/nonexistent/x.pdf", "--config", "/nonexistent"});
        QCOMPARE(missing.exitCode, 1);
    }
};

// Supplies main(). The .moc is included after it because the Q_OBJECT class is defined in this
// .cpp and not in a header.
QTEST_MAIN(VerifyPdfTest)
#include "VerifyPdfTest.moc"
