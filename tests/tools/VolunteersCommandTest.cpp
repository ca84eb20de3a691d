// brevandia-admin volunteers: the chain checked (exit 0 with the entries and the last hash, or
// 1 naming the first entry that does not match), the register compared with a closing file,
// and the list of the current volunteers.
#include "data/engine/Sql.h"
#include "data/engine/VolunteerTriggers.h"
#include "data/readers/VolunteerClosing.h"
#include "data/tables/VolunteerRegister.h"
#include "support/AdminRun.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

using namespace brevandia;

// The tests write to the register through VolunteerRegister, or by SQL where a row must be set up
// or altered by hand, then run the command on the same folder's agg.ini and compare its exit code
// and output. Results are expected on standard output, refusals and broken entries on standard
// error. Each test function, and each row of refusals_data(), has a folder of its own, so entry
// numbers start again from 1.
class VolunteersCommandTest : public QObject
{
    Q_OBJECT

    static VolunteerFacts facts(const QString& surname, const QString& name, const QString& code)
    {
        // Fields not set here keep their defaults. The start date is the same for everyone, and
        // the list below expects it as 15/01/2024.
        VolunteerFacts f;
        f.surname = surname;
        f.name = name;
        f.fiscalCode = code;
        f.serviceBegan = QDate(2024, 1, 15);
        return f;
    }

private slots:
    void verifyListAndClosing()
    {
        test::TestFolder folder;
        const QString ini = folder.file("agg.ini");
        // A register with no entries counts as sound: exit 0 and a count of 0, not an error.
        test::AdminRun run = test::runAdmin({"volunteers", "verify", "--config", ini});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Registro dei volontari integro: 0 iscrizioni"), qPrintable(run.out));

        // The key is kept because endService() needs it to say whose service ends.
        const qint64 rossi = VolunteerRegister::enrol(
            folder.db(), facts("Rossi", "Mario", QStringLiteral("RSSMRA80A01H501U")));
        // No codice fiscale: the enrolment is still accepted, and the list shows an empty column.
        VolunteerRegister::enrol(folder.db(), facts("Bianchi", "Anna", QString()));
        // The end of service is an entry of its own, so two people make the three entries expected
        // below.
        VolunteerRegister::endService(folder.db(), rossi, QDate(2025, 3, 31), QString());
        // Read now, while entry 3 is the last: the same hash is expected again after the closing,
        // when a fourth entry exists.
        const QString hash = VolunteerRegister::verify(folder.db()).lastHash;
        run = test::runAdmin({"volunteers", "verify", "--config", ini});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.trimmed(),
                 QStringLiteral("Registro dei volontari integro: 3 iscrizioni, ultima impronta ") + hash);

        run = test::runAdmin({"volunteers", "list", "--config", ini});
        QCOMPARE(run.exitCode, 0);
        // One line comes before the two people's, so three in all. Without trimmed() the final
        // newline would give split() one more, empty, element.
        const QStringList lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        // Bianchi comes first though enrolled second: the order is by surname, not by entry. The
        // missing codice fiscale and end date leave two tabs next to each other.
        QVERIFY2(lines[1].startsWith("2\tBianchi Anna\t\t15/01/2024\t\tno\t2"), qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith("1\tRossi Mario\tRSSMRA80A01H501U\t15/01/2024\t31/03/2025"),
                 qPrintable(lines[2]));

        // A closing now; an entry written after it still matches.
        const QString closingPath = folder.file("chiusura.txt");
        {
            // The inner block closes the file before the command opens it, so the whole text is on
            // disk.
            QFile closing(closingPath);
            QVERIFY(closing.open(QIODevice::WriteOnly));
            // The closing is made with three entries in the register, so it holds number 3 and its
            // hash.
            closing.write(VolunteerClosings::text(
                VolunteerClosings::close(folder.db(), 2025, QDateTime::currentDateTimeUtc())));
        }
        // A fourth entry: a closing must go on matching when the register merely grows, and the
        // command says how many entries came after it.
        VolunteerRegister::enrol(folder.db(), facts("Verdi", "Luca", QString()));
        run = test::runAdmin({"volunteers", "verify", "--config", ini, "--closing", closingPath});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("corrisponde alla chiusura del 2025: la voce n. 3 ha ancora "
                                  "l'impronta " + hash + ". Dopo la chiusura è stata aggiunta una voce."),
                 qPrintable(run.out));

        // A change by hand, triggers dropped: the entry is named, and the closing no longer holds.
        VolunteerTriggers::drop(folder.db());
        // The SQL goes round VolunteerRegister, so the row's facts change and its stored hash does
        // not. Entry 2 is Bianchi's enrolment, moved from 2024 to 2023.
        exec(folder.db(), "UPDATE TabellaVolontari SET DataInizio = '2023-01-15' WHERE ID = 2");
        run = test::runAdmin({"volunteers", "verify", "--config", ini});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("la voce n. 2 non corrisponde alla sua impronta"), qPrintable(run.err));
        // Entry 2 lies before the closing's last entry, 3, so the comparison has to fail as well,
        // and to name the entry.
        run = test::runAdmin({"volunteers", "verify", "--config", ini, "--closing", closingPath});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("la voce n. 2"), qPrintable(run.err));
    }

    // The register's exports carry the volunteers' names as the RIA rows spell them, never the
    // register of volunteers' codice fiscale or residence.
    void exportsLeaveThePersonalDataOut()
    {
        test::TestFolder folder;
        VolunteerFacts rossi = facts("Rossi", "Mario", QStringLiteral("RSSMRA80A01H501U"));
        rossi.residence = QStringLiteral("Via Segreta 13, Ovada");
        // The key goes into the RIA row below, as the value bound to the question mark.
        const qint64 person = VolunteerRegister::enrol(folder.db(), rossi);
        // A period, a RIA in it and a row of that RIA are the least that gives the export of 2026
        // a volunteer to name.
        exec(folder.db(), "INSERT INTO TabellaRend (RendID, Anno, TrimID, Periodo) VALUES (1, '2026', 1, "
                          "'1 Trimestre')");
        exec(folder.db(), "INSERT INTO TabellaRIA (IDria, AnnoRIA, TrimID, NumRIA, DataRIA) VALUES "
                          "(1, '2026', 1, '1', '2026-02-01')");
        // The row carries both the name as text and the key of the enrolled person. An export that
        // followed the key could bring out the codice fiscale and the residence, which is what the
        // test guards against.
        exec(folder.db(), "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, CognomeNome, "
                          "TotaleOre, Rimborso, IDvolontario) VALUES (1, 1, '2026-02-01', "
                          "'Rossi Mario', '06.00', 4000, ?)",
             {person});
        const QString target = folder.file("esportazione");
        const test::AdminRun run = test::runAdmin(
            {"export", "--config", folder.file("agg.ini"), "--year", "2026", "--to", target});
        QCOMPARE(run.exitCode, 0);
        int files = 0;
        bool named = false;
        // Subfolders are searched too, so a CSV is checked wherever under the target it was
        // written.
        for (QDirIterator it(target, {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            QVERIFY2(!text.contains("RSSMRA80A01H501U") && !text.contains("Via Segreta"),
                     qPrintable(file.fileName()));
            // It is enough that one of the files has the name.
            named = named || text.contains("Rossi Mario");
            ++files;
        }
        // With no CSV found the loop would check nothing and the test would pass. The name found
        // below shows in the same way that the volunteer's row was really exported.
        QVERIFY(files > 0);
        QVERIFY(named);
    }

    void refusals_data()
    {
        // The folder does not exist yet when the rows are built, so @INI and @DIR stand for its
        // paths and refusals() fills them in.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // Exit 2 with the usage text is for a command line that makes no sense. The last two rows
        // are well formed but give a file that cannot serve as a closing, exit 1.
        QTest::newRow("no subcommand") << QStringList{"volunteers"} << 2 << "Uso:";
        QTest::newRow("unknown subcommand") << QStringList{"volunteers", "erase", "--config", "@INI"} << 2 << "Uso:";
        QTest::newRow("closing for list") << QStringList{"volunteers", "list", "--config", "@INI", "--closing", "x"} << 2 << "Uso:";
        QTest::newRow("closing missing") << QStringList{"volunteers", "verify", "--config", "@INI", "--closing", "@DIR/nessuno.txt"} << 1 << "Impossibile leggere il file di chiusura";
        // The ini file itself is passed as the closing: it can be read, but its text is not that
        // of a closing.
        QTest::newRow("not a closing") << QStringList{"volunteers", "verify", "--config", "@INI", "--closing", "@INI"} << 1 << "non è una chiusura";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        test::TestFolder folder;
        // Taken by reference, so the paths are put into the list passed to the command. QFETCH
        // made a local copy, and the table of rows is not touched.
        for (QString& arg : args)
            arg.replace("@INI", folder.file("agg.ini")).replace("@DIR", folder.path());
        const test::AdminRun run = test::runAdmin(args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(says), qPrintable(run.err));
    }
};

QTEST_MAIN(VolunteersCommandTest)
#include "VolunteersCommandTest.moc"
