#include "config/ConnectionSettings.h"
#include "config/OpenRegisterConnection.h"
#include "data/RegisterConnection.h"
#include "data/Sql.h"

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

    struct Run
    {
        int exitCode;
        QString out;
        QString err;
    };

    static Run admin(const QStringList& args)
    {
        QProcess process;
        process.start(QStringLiteral(BREVANDIA_ADMIN), args);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

private slots:
    void createWritesAnOpenableRegisterOnce()
    {
        const QString path = dir_.filePath(QStringLiteral("nuovo.sqlite"));
        Run run = admin({QStringLiteral("create"), path});
        QCOMPARE(run.exitCode, 0);
        auto connection = RegisterConnection::open(path);
        QCOMPARE(scalar(connection->database(),
                        QStringLiteral("SELECT COUNT(*) FROM TabellaAssociazione WHERE ID = 1"))
                     .toInt(),
                 1);
        // The pictures folder that the backup copies, beside the register.
        QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("images"))).isDir());

        run = admin({QStringLiteral("create"), path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("esiste già")), qPrintable(run.err));
    }

    void accessFileDumpedAndRefusedAsRegister()
    {
        const QString mdb = dir_.filePath(QStringLiteral("prova.mdb"));
        QFile::copy(qEnvironmentVariable("BREVANDIA_TESTDATA") +
                        QStringLiteral("/access/testAccess2_2000.mdb"),
                    mdb);
        QFile::setPermissions(mdb, QFile::ReadOwner | QFile::WriteOwner);
        Run run = admin({QStringLiteral("dump"), QStringLiteral("--mdb"), mdb,
                         QStringLiteral("--table"), QStringLiteral("Table2")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("ID,LongDateTime\n\"1\",\"2015-06-29 00:00:00\"\n"));

        // Not a register: the missing table is named and no file is left behind.
        const QString target = dir_.filePath(QStringLiteral("importato.sqlite"));
        run = admin({QStringLiteral("import"), QStringLiteral("--mdb"), mdb, QStringLiteral("--to"),
                     target});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("manca la tabella TabellaAssociazione")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(target));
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
        QTest::newRow("import unknown option") << QStringList{"import", "--mdb", "a.mdb", "--to", "b", "--forza"};
    }

    void wrongArgumentsShowTheUsage()
    {
        QFETCH(QStringList, args);
        const Run run = admin(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("Uso:")));
    }

    void demoFolderOpensAsAProgramFolder()
    {
        const QString folder = dir_.filePath(QStringLiteral("demo"));
        QCOMPARE(admin({QStringLiteral("demo"), folder}).exitCode, 0);
        ConnectionSettings settings;
        auto connection = OpenRegisterConnection(folder, settings);
        const QSqlDatabase db = connection->database();
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TabellaCategoriaSpesa")).toInt(),
                 12);
        QVERIFY(!scalar(db, QStringLiteral("SELECT RagioneSociale FROM TabellaAssociazione "
                                           "WHERE ID = 1"))
                     .toString()
                     .isEmpty());
        QVERIFY(QFile::exists(settings.logoPath(folder)));
        QVERIFY(QFile::exists(settings.signaturePath(folder)));
    }

    // The register and agg.ini tell who the association's volunteers are: their owner's only.
    void demoFilesAreTheOwnersOnly()
    {
        const QString folder = dir_.filePath(QStringLiteral("demo-private"));
        const mode_t before = ::umask(022);
        const int exitCode = admin({QStringLiteral("demo"), folder}).exitCode;
        ::umask(before);
        QCOMPARE(exitCode, 0);
        for (const char* name : {"agg.ini", "registro-demo.sqlite"}) {
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(QDir(folder).filePath(QLatin1String(name))).constData(),
                            &info),
                     0);
            QCOMPARE(info.st_mode & 0777, mode_t(0600));
        }
    }

    // Killed at any moment, create leaves either no register or a whole one, never a file
    // that stops the next run; that run then writes it or says it is there.
    void createCutOffAnywhere()
    {
        const QString path = dir_.filePath(QStringLiteral("interrotto.sqlite"));
        for (int delay : {0, 1, 2, 5, 10, 20, 40, 80, 160, 320}) {
            QFile::remove(path);
            QProcess process;
            process.start(QStringLiteral(BREVANDIA_ADMIN), {QStringLiteral("create"), path});
            QVERIFY(process.waitForStarted());
            QThread::msleep(delay);
            process.kill();
            process.waitForFinished();
            const bool whole = QFile::exists(path);
            if (whole) {
                auto connection = RegisterConnection::open(path);
                QCOMPARE(scalar(connection->database(),
                                QStringLiteral("SELECT COUNT(*) FROM TabellaAssociazione"))
                             .toInt(),
                         1);
            }
            const Run again = admin({QStringLiteral("create"), path});
            QVERIFY2(again.exitCode == (whole ? 1 : 0),
                     qPrintable(QStringLiteral("after %1 ms: %2").arg(delay).arg(again.err)));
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
        const QStringList copies =
            QDir(target).entryList({QStringLiteral("BackupRendicontazione al *.sqlite")});
        QCOMPARE(copies.size(), 1);
        auto copy = RegisterConnection::open(QDir(target).filePath(copies.first()));
        QCOMPARE(scalar(copy->database(), QStringLiteral("SELECT COUNT(*) FROM TabellaCategoriaSpesa"))
                     .toInt(),
                 12);
        QVERIFY(QFileInfo(QDir(target).filePath(QStringLiteral("images"))).isDir());

        const Run missing = admin({QStringLiteral("backup"), QStringLiteral("--config"),
                                   dir_.filePath(QStringLiteral("nessuno/agg.ini")),
                                   QStringLiteral("--to"), target});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("agg.ini")), qPrintable(missing.err));
        QCOMPARE(admin({QStringLiteral("backup"), QStringLiteral("--to"), target}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(AdminTest)
#include "AdminTest.moc"
