#include "app/ConnectionSettings.h"
#include "app/OpenRegisterConnection.h"
#include "data/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

        run = admin({QStringLiteral("create"), path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("esiste già")), qPrintable(run.err));
    }

    void wrongArgumentsShowTheUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"cancella"};
        QTest::newRow("create without path") << QStringList{"create"};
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
