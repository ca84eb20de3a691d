// Files written through a temporary name: a failure, a full disk or a cut-off run never leaves a
// file under the final name.
#include "data/RegisterConnection.h"
#include "data/RegisterFile.h"
#include "data/Snapshot.h"
#include "data/Sql.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;

namespace {

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// A register of about 1 MiB: far more than the small drive below holds.
QString bigRegister(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("registro.sqlite"));
    createRegister(path, [](const QString& unfinished) {
        const std::unique_ptr<RegisterConnection> connection = RegisterConnection::open(unfinished);
        QSqlDatabase db = connection->database();
        Transaction transaction(db);
        for (int i = 0; i < 4000; ++i)
            exec(db, "INSERT INTO TabellaRIAdettagli (IDria, TrimID, CognomeNome, TipoInterAltro) "
                     "VALUES (?, 1, 'Rossi Mario', ?)",
                 {i, QString(200, QChar('x'))});
        transaction.commit();
    });
    return path;
}

} // namespace

class AtomicWriteTest : public QObject
{
    Q_OBJECT

private slots:
    // What the writer leaves: the whole file under its name, or nothing at all.
    void newFileWholeOrNothing_data()
    {
        QTest::addColumn<bool>("failsMidway");
        QTest::addColumn<bool>("alreadyThere");
        QTest::newRow("written") << false << false;
        QTest::newRow("failure after half the bytes") << true << false;
        QTest::newRow("name taken: refused, untouched") << false << true;
    }
    void newFileWholeOrNothing()
    {
        QFETCH(bool, failsMidway);
        QFETCH(bool, alreadyThere);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("copia.sqlite"));
        if (alreadyThere) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("buona");
        }
        const auto write = [failsMidway](const QString& unfinished) {
            QFile file(unfinished);
            if (!file.open(QIODevice::WriteOnly))
                throw Failure(QStringLiteral("open"));
            file.write("prima metà");
            file.flush();
            if (failsMidway)
                throw Failure(QStringLiteral("disco pieno"));
            file.write(" e seconda");
        };
        const bool refused = failsMidway || alreadyThere;
        if (refused)
            QVERIFY_THROWS_EXCEPTION(Failure, writeNewFileAtomically(path, write));
        else
            writeNewFileAtomically(path, write);
        QCOMPARE(filesIn(dir.path()), alreadyThere || !failsMidway ? QStringList{"copia.sqlite"}
                                                                   : QStringList{});
        if (!failsMidway)
            QCOMPARE(contentOf(path), alreadyThere ? QByteArray("buona")
                                                   : QByteArray("prima metà e seconda"));
    }

    // A copy onto a drive too small for it: refused, and nothing named as a copy is left there.
    void snapshotOnAFullDriveLeavesNothing()
    {
        QTemporaryDir dir, drive;
        const QString source = bigRegister(dir.path());
        // A real drive of 64 KiB; without the right to mount one the case cannot be made here.
        if (QProcess::execute(QStringLiteral("mount"),
                              {"-t", "tmpfs", "-o", "size=64k", "tmpfs", drive.path()}) != 0)
            QSKIP("no permission to mount a small drive");
        const auto unmount = qScopeGuard(
            [&] { QProcess::execute(QStringLiteral("umount"), {drive.path()}); });
        const QString copy = QDir(drive.path()).filePath(QStringLiteral("copia.sqlite"));
        QVERIFY_THROWS_EXCEPTION(Failure, writeSnapshot(source, copy));
        QCOMPARE(filesIn(drive.path()), QStringList());
        // With room again the same copy is made and sound.
        QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                   {"-o", "remount,size=8m", drive.path()}),
                 0);
        writeSnapshot(source, copy);
        checkIntegrity(copy);
        QCOMPARE(filesIn(drive.path()), QStringList{"copia.sqlite"});
    }
};

QTEST_MAIN(AtomicWriteTest)
#include "AtomicWriteTest.moc"
