/*
 * Runs the brevandia-admin program as a separate process and checks its exit code, its output and
 * the files or databases it leaves. The exit codes follow one scheme throughout: 0 for work done,
 * 1 for a command that was understood but refused or failed, 2 for wrong arguments. Results are
 * mostly checked by opening the register directly through RegisterConnection or
 * OpenRegisterConnection, not by trusting what the program printed. The test methods share one
 * temporary folder and keep apart by using different names inside it.
 */
#include "config/ConnectionSettings.h"
#include "config/OpenRegisterConnection.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Sql.h"
#include "support/AccessSamples.h"
#include "support/AdminRun.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace brevandia;

class AdminTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;

    using Run = test::AdminRun;

    static Run admin(const QStringList& args) { return test::runAdmin(args); }

    // A program folder whose agg.ini names `address`.
    QString folderFor(const QString& name, const RegisterAddress& address) const
    {
        // Returns the path of agg.ini, not of the folder, since that is what --config, --from and
        // --to take. The folder is made here, so a SQLite register can later be created in it.
        const QString folder = dir_.filePath(name);
        QDir().mkpath(folder);
        QFile ini(QDir(folder).filePath(QStringLiteral("agg.ini")));
        ini.open(QIODevice::WriteOnly);
        // Only the file name of a SQLite address is written, with ip_conn=./, so the register must
        // lie in this same folder: for "primo", primo/registro.sqlite becomes
        // db_conn=registro.sqlite.
        if (address.isSqlite())
            ini.write("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=" +
                      QFileInfo(address.path).fileName().toUtf8() + "\r\n");
        else
            ini.write("[db_remoto]\r\nprov_conn=postgresql\r\nip_conn=" + address.host.toUtf8() +
                      "\r\ndb_conn=" + address.database.toUtf8() + "\r\nuid_conn=" +
                      address.user.toUtf8() + "\r\npwd_conn=\r\n");
        return QDir(folder).filePath(QStringLiteral("agg.ini"));
    }

private slots:
    // create --config and copy on the engine of the run: a register made where agg.ini says,
    // copied into a new SQLite file and back into a new register on the same engine.
    void createAndCopyWhereAggIniSays()
    {
        // The two branches differ in what exists afterwards: on the server an empty database is
        // really made, while the SQLite address is only a path whose file the command must create.
        const auto onEngine = [this](const QString& name) {
            return test::onServer() ? test::newServerDatabase()
                                    : RegisterAddress::sqlite(dir_.filePath(name + "/registro.sqlite"));
        };
        const RegisterAddress first = onEngine("primo");
        const QString firstIni = folderFor("primo", first);
        Run run = admin({"create", "--config", firstIni});
        QCOMPARE(run.exitCode, 0);
        {
            // The scope closes this connection before the copy starts in another process. The keys
            // 12 and 40 are given explicitly, so the check at the end can tell a copied key from
            // one numbered afresh from 1.
            const auto connection = RegisterConnection::open(first);
            exec(connection->database(), "INSERT INTO TabellaRend (RendID, Anno, TrimID, Periodo) "
                                         "VALUES (12, '2026', 1, '1 Trimestre')");
            exec(connection->database(), "INSERT INTO TabellaRIA (IDria, AnnoRIA, TrimID, NumRIA) "
                                         "VALUES (40, '2026', 1, 'R')");
        }
        // The middle register is SQLite on either engine, so a server run copies from PostgreSQL
        // to SQLite and back again.
        const QString fileIni = folderFor("file", RegisterAddress::sqlite(dir_.filePath("file/copia.sqlite")));
        run = admin({"copy", "--from", firstIni, "--to", fileIni});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("TabellaRIA: 1 righe"), qPrintable(run.out));
        const RegisterAddress second = onEngine("secondo");
        const QString secondIni = folderFor("secondo", second);
        run = admin({"copy", "--from", fileIni, "--to", secondIni});
        QCOMPARE(run.exitCode, 0);
        {
            // Key 40 has by now passed through two copies, first to file/copia.sqlite and then to
            // the second register.
            const auto connection = RegisterConnection::open(second);
            QCOMPARE(scalar(connection->database(), "SELECT IDria FROM TabellaRIA").toLongLong(), qint64(40));
        }
        // Never over a register that is there.
        run = admin({"copy", "--from", firstIni, "--to", secondIni});
        // The refusal reads differently by engine: a SQLite target is refused because the file
        // exists, a server database because it already holds tables. An empty server database is
        // accepted, as the copy into "secondo" showed.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(test::onServer() ? "contiene già delle tabelle" : "esiste già"),
                 qPrintable(run.err));
        // The temporary folder takes its SQLite files with it, but server databases live outside
        // it and have to be dropped by name.
        if (test::onServer()) {
            test::dropDatabase(first.database);
            test::dropDatabase(second.database);
        }
    }

    void createWritesAnOpenableRegisterOnce()
    {
        const QString path = dir_.filePath(QStringLiteral("nuovo.sqlite"));
        Run run = admin({QStringLiteral("create"), path});
        QCOMPARE(run.exitCode, 0);
        auto connection = RegisterConnection::open(path);
        // A new register isn't wholly empty: create puts in the association's single row, with ID
        // 1.
        QCOMPARE(scalar(connection->database(),
                        QStringLiteral("SELECT COUNT(*) FROM TabellaAssociazione WHERE ID = 1"))
                     .toInt(),
                 1);
        // The pictures folder that the backup copies, beside the register.
        QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("images"))).isDir());

        // The same path a second time must give exit code 1, and the message tells this refusal
        // from other failures that end with 1 too.
        run = admin({QStringLiteral("create"), path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("esiste già")), qPrintable(run.err));
    }

    void accessFileDumpedAndRefusedAsRegister()
    {
        SKIP_WITHOUT_ACCESS_SAMPLES();
        const QString mdb = dir_.filePath(QStringLiteral("prova.mdb"));
        QFile::copy(qEnvironmentVariable("BREVANDIA_TESTDATA") +
                        QStringLiteral("/access/testAccess2_2000.mdb"),
                    mdb);
        // QFile::copy carries the sample's permissions over, so a read-only sample would give a
        // read-only copy. Owner read and write are set whatever the source had.
        QFile::setPermissions(mdb, QFile::ReadOwner | QFile::WriteOwner);
        Run run = admin({QStringLiteral("dump"), QStringLiteral("--mdb"), mdb,
                         QStringLiteral("--table"), QStringLiteral("Table2")});
        QCOMPARE(run.exitCode, 0);
        // The whole output is compared, which fixes the format: column names unquoted, values in
        // quotes, dates as yyyy-MM-dd HH:mm:ss, and a line feed after each row.
        QCOMPARE(run.out, QStringLiteral("ID,LongDateTime\n\"1\",\"2015-06-29 00:00:00\"\n"));

        // Not a register: the missing table is named and no file is left behind.
        const QString target = dir_.filePath(QStringLiteral("importato.sqlite"));
        run = admin({QStringLiteral("import"), QStringLiteral("--mdb"), mdb, QStringLiteral("--to"),
                     target});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("manca la tabella TabellaAssociazione")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(target));
        // QDir::Hidden is needed because a working file whose name starts with a dot would
        // otherwise be missing from the list, and the check would pass with it still there.
        QVERIFY(QDir(dir_.path()).entryList({QStringLiteral("*importazione*")},
                                            QDir::Files | QDir::Hidden).isEmpty());
    }

    void wrongArgumentsShowTheUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"cancella"};
        QTest::newRow("create without path") << QStringList{"create"};
        QTest::newRow("import without target") << QStringList{"import", "--mdb", "a.mdb"};
        // The arguments before --forza make a complete import command, so only the unknown option
        // can be the cause of exit code 2.
        QTest::newRow("import unknown option") << QStringList{"import", "--mdb", "a.mdb", "--to", "b", "--forza"};
    }

    void wrongArgumentsShowTheUsage()
    {
        QFETCH(QStringList, args);
        const Run run = admin(args);
        // None of these runs gets as far as its files: a.mdb doesn't have to exist, since the
        // arguments alone decide the answer.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("Uso:")));
    }

    // statement and demo are drawn by brevandia-admin-gui: a brevandia-admin copied alone
    // says which program is missing and where it looked, and writes nothing.
    void drawingCommandWithoutItsHelperSaysWhatIsMissing()
    {
        const QString alone = dir_.filePath(QStringLiteral("solo"));
        QVERIFY(QDir().mkpath(alone));
        const QString copied = QDir(alone).filePath(QStringLiteral("brevandia-admin"));
        // QFile::copy keeps the permissions, so the copy can still be executed. The new folder
        // holds nothing else, so a helper looked for beside the program isn't found.
        QVERIFY(QFile::copy(QStringLiteral(BREVANDIA_ADMIN), copied));
        QProcess process;
        process.start(copied, {QStringLiteral("demo"), QDir(alone).filePath(QStringLiteral("demo"))});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        const QString said = QString::fromUtf8(process.readAllStandardError());
        // Both parts are required: the name of the helper and the folder that was searched, here
        // the one the copy was started from.
        QVERIFY2(said.contains(QStringLiteral("brevandia-admin-gui")) && said.contains(alone),
                 qPrintable(said));
        QVERIFY(!QFileInfo::exists(QDir(alone).filePath(QStringLiteral("demo"))));
        // The register's own commands need no helper.
        process.start(copied, {QStringLiteral("create"), QDir(alone).filePath(QStringLiteral("r.sqlite"))});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
    }

    void demoFolderOpensAsAProgramFolder()
    {
        const QString folder = dir_.filePath(QStringLiteral("demo"));
        // The folder doesn't exist beforehand; demo makes it, with agg.ini, the register and the
        // pictures that the following checks open.
        QCOMPARE(admin({QStringLiteral("demo"), folder}).exitCode, 0);
        ConnectionSettings settings;
        auto connection = OpenRegisterConnection(folder, settings);
        const QSqlDatabase db = connection->database();
        // The backup test expects the same 12 categories in its copy, so a change to the demo's
        // categories must be made in both places.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TabellaCategoriaSpesa")).toInt(),
                 12);
        QVERIFY(!scalar(db, QStringLiteral("SELECT RagioneSociale FROM TabellaAssociazione "
                                           "WHERE ID = 1"))
                     .toString()
                     .isEmpty());
        // The picture paths are resolved from the settings that OpenRegisterConnection filled in,
        // so this also checks that agg.ini points at files that exist.
        QVERIFY(QFile::exists(settings.logoPath(folder)));
        QVERIFY(QFile::exists(settings.signaturePath(folder)));
    }

    // journal prints what the demo wrote, in words; verify finds the chain sound, then names
    // the row changed by hand, then a row that breaks the register's own rules.
    void journalAndVerify()
    {
        const QString folder = dir_.filePath(QStringLiteral("demo-storico"));
        QCOMPARE(admin({QStringLiteral("demo"), folder}).exitCode, 0);
        const QString ini = QDir(folder).filePath(QStringLiteral("agg.ini"));
        Run run = admin({"journal", "--config", ini});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("Categoria di spesa aggiunta: codice CodiceA2"), qPrintable(run.out));
        QVERIFY(run.out.contains("Dati dell'associazione: ragione sociale (vuoto) → "));
        const QString today = QDate::currentDate().toString("dd/MM/yyyy");
        // With today as both first and last day the output must equal the unfiltered one. This
        // shows that both bounds are inclusive and that the demo's entries carry today's date.
        QCOMPARE(admin({"journal", "--config", ini, "--from", today, "--to", today}).out, run.out);
        // This date is written yyyy-MM-dd and the ones before dd/MM/yyyy, so both forms are
        // covered. Starting tomorrow leaves no entries, which gives a sentence instead of empty
        // output.
        QCOMPARE(admin({"journal", "--config", ini, "--from", QDate::currentDate().addDays(1)
                                                              .toString("yyyy-MM-dd")}).out,
                 QStringLiteral("Nessuna modifica registrata in quei giorni.\n"));
        // 31/02/2027 has the right form but is no real day, so it counts as a bad value and gives
        // 1; the unknown option --since below is a usage error and gives 2.
        run = admin({"journal", "--config", ini, "--to", "31/02/2027"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("La data di --to non è valida: \"31/02/2027\""));
        QCOMPARE(admin({"journal", "--config", ini, "--since", today}).exitCode, 2);

        run = admin({"verify", "--config", ini});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith("Il registro è integro: "), qPrintable(run.out + run.err));
        {
            ConnectionSettings settings;
            auto connection = OpenRegisterConnection(folder, settings);
            const QSqlDatabase db = connection->database();
            // The trigger is dropped before the row is changed, so that the UPDATE stands for an
            // edit made behind the register's back. Changing 3600 to 9600 leaves row 2 readable
            // but no longer matching the chain, and verify must name that row.
            exec(db, "DROP TRIGGER StoricoNonModificato");
            exec(db, "UPDATE TabellaStorico SET Dopo = REPLACE(Dopo, '3600', '9600') WHERE ID = 2");
        }
        run = admin({"verify", "--config", ini});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("la riga 2 del registro delle modifiche"), qPrintable(run.err));

        // A second demo folder is used because the first now has a broken chain, which would make
        // verify fail whatever the other rules say.
        const QString other = dir_.filePath(QStringLiteral("demo-regole"));
        QCOMPARE(admin({QStringLiteral("demo"), other}).exitCode, 0);
        {
            ConnectionSettings settings;
            auto connection = OpenRegisterConnection(other, settings);
            exec(connection->database(), "INSERT INTO TabellaRIAdettagli (IDria, CognomeNome) "
                                         "VALUES (999999, 'NESSUNO')");
        }
        run = admin({"verify", "--config", QDir(other).filePath("agg.ini")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Il registro non rispetta le proprie regole: "), qPrintable(run.err));
    }

    // The register and agg.ini tell who the association's volunteers are: their owner's only.
    void demoFilesAreTheOwnersOnly()
    {
        const QString folder = dir_.filePath(QStringLiteral("demo-private"));
        // The umask is inherited by the child process. With 022 a file created in the ordinary way
        // would get 0644, so a result of 0600 must come from the program itself and not from a
        // strict umask where the tests run. The old value is restored before the first check,
        // because a failing QCOMPARE returns at once.
        const mode_t before = ::umask(022);
        const int exitCode = admin({QStringLiteral("demo"), folder}).exitCode;
        ::umask(before);
        QCOMPARE(exitCode, 0);
        for (const char* name : {"agg.ini", "registro-demo.sqlite"}) {
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(QDir(folder).filePath(QLatin1String(name))).constData(),
                            &info),
                     0);
            // st_mode also holds the file type; masking with 0777 keeps the permission bits alone,
            // so 0100600 compares as 0600.
            QCOMPARE(info.st_mode & 0777, mode_t(0600));
        }
    }

    // Killed at any moment, create leaves either no register or a whole one, never a file
    // that stops the next run; that run then writes it or says it is there.
    void createCutOffAnywhere()
    {
        const QString path = dir_.filePath(QStringLiteral("interrotto.sqlite"));
        // The delays grow from 0 to 320 ms so that the kill falls at different stages, from the
        // program's start to possibly after its end. Each outcome is accepted, and what is checked
        // depends on whether the file is there.
        for (int delay : {0, 1, 2, 5, 10, 20, 40, 80, 160, 320}) {
            QFile::remove(path);
            QProcess process;
            process.start(QStringLiteral(BREVANDIA_ADMIN), {QStringLiteral("create"), path});
            QVERIFY(process.waitForStarted());
            QThread::msleep(delay);
            process.kill();
            process.waitForFinished();
            // Read only after the killed process has ended, so the file can't appear between this
            // check and the next run.
            const bool whole = QFile::exists(path);
            if (whole) {
                auto connection = RegisterConnection::open(path);
                QCOMPARE(scalar(connection->database(),
                                QStringLiteral("SELECT COUNT(*) FROM TabellaAssociazione"))
                             .toInt(),
                         1);
            }
            // The second run must agree with what the first left: a whole register is refused with
            // 1, and with no file it is created with 0. Any other code means that leftovers of the
            // cut-off run got in the way.
            const Run again = admin({QStringLiteral("create"), path});
            QVERIFY2(again.exitCode == (whole ? 1 : 0),
                     qPrintable(QStringLiteral("after %1 ms: %2").arg(delay).arg(again.err)));
            // By either way a register that opens must now be at this path.
            QVERIFY(RegisterConnection::open(path));
        }
    }

    void backupCopiesTheRegisterIntoAFolder()
    {
        const QString program = dir_.filePath(QStringLiteral("per-backup"));
        QCOMPARE(admin({QStringLiteral("demo"), program}).exitCode, 0);
        const QString target = dir_.filePath(QStringLiteral("copie"));
        const Run run = admin({QStringLiteral("backup"), QStringLiteral("--config"),
                               program + QStringLiteral("/agg.ini"), QStringLiteral("--to"),
                               target});
        QCOMPARE(run.exitCode, 0);
        // The file name ends in a part that varies, so the copy is found by pattern. Exactly one
        // match is required before first() is used.
        const QStringList copies =
            QDir(target).entryList({QStringLiteral("BackupRendicontazione al *.sqlite")});
        QCOMPARE(copies.size(), 1);
        auto copy = RegisterConnection::open(QDir(target).filePath(copies.first()));
        QCOMPARE(scalar(copy->database(), QStringLiteral("SELECT COUNT(*) FROM TabellaCategoriaSpesa"))
                     .toInt(),
                 12);
        // The pictures folder is copied beside the register, and must be there as a folder in the
        // target.
        QVERIFY(QFileInfo(QDir(target).filePath(QStringLiteral("images"))).isDir());

        // An agg.ini that doesn't exist is a failure of the work, giving 1 and a message naming
        // the file; leaving out --config altogether is a usage error, giving 2.
        const Run missing = admin({QStringLiteral("backup"), QStringLiteral("--config"),
                                   dir_.filePath(QStringLiteral("nessuno/agg.ini")),
                                   QStringLiteral("--to"), target});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("agg.ini")), qPrintable(missing.err));
        QCOMPARE(admin({QStringLiteral("backup"), QStringLiteral("--to"), target}).exitCode, 2);
    }
};

// The guiless main creates a QCoreApplication, so this test needs no display; the drawing is done
// in the child processes. The .moc file is included below because the Q_OBJECT class is declared
// in a .cpp file.
QTEST_GUILESS_MAIN(AdminTest)
#include "AdminTest.moc"
