// The backup and the restore on the engine of the run: a register on a PostgreSQL server is
// backed up as a SQLite file that opens anywhere; its restore says how to bring a copy back.
#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"
#include "shell/BackupFlow.h"
#include "shell/RestoreFlow.h"
#include "support/FakeVolumes.h"
#include "support/TestFolder.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;

// Runs the backup and restore flows as the user would, with the answers to their dialogs queued
// before the call and the texts shown checked after it.
class EngineBackupTest : public QObject
{
    Q_OBJECT

private slots:
    void backupOpensAsARegisterFile()
    {
        test::TestFolder folder;
        QVERIFY(QDir(folder.path()).mkpath("images"));
        {
            // The inner block closes the file, so its bytes are on disk before the backup copies
            // it.
            QFile picture(folder.file("images/mezzo.jpg"));
            QVERIFY(picture.open(QIODevice::WriteOnly));
            picture.write("mezzo");
        }
        for (const char* number : {"RIA-1", "RIA-2"}) {
            QSqlQuery insert(folder.db());
            insert.prepare("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) VALUES ('2026', 4, ?)");
            insert.addBindValue(QString::fromLatin1(number));
            QVERIFY(insert.exec());
        }
        // A temporary folder plays the drives: its subfolder E is listed as the stick, and "E" is
        // what gets typed when the backup asks.
        QTemporaryDir drives;
        QVERIFY(QDir(drives.path()).mkdir("E"));
        test::FakeVolumes volumes;
        volumes.add("/").add(drives.path() + "/E", "CHIAVETTA");
        folder.dialogs.type("E");
        folder.dialogs.answerOk();
        runBackupFromMenu(folder.context, ConnectionSettings::read(folder.path()), volumes);

        QVERIFY2(folder.dialogs.last().text.startsWith("Copia di salvataggio terminata"),
                 qPrintable(folder.dialogs.last().text));
        const QString copy =
            drives.path() + "/E/BackupRendicontazione/BackupRendicontazione al 16-12-2026.sqlite";
        // The copy is opened by its path alone, without the settings of the run, which shows that
        // it is a register file in its own right.
        auto connection = RegisterConnection::open(copy);
        QSqlQuery rows(connection->database());
        QVERIFY(rows.exec("SELECT NumRIA FROM TabellaRIA ORDER BY IDria"));
        QStringList numbers;
        while (rows.next())
            numbers << rows.value(0).toString();
        QCOMPARE(numbers, (QStringList{"RIA-1", "RIA-2"}));
        QVERIFY(QFile::exists(drives.path() + "/E/BackupRendicontazione/images/mezzo.jpg"));
        VERIFY_DIALOGS(folder.dialogs);
    }

    // A stick that fills up while the register is copied onto it (a server register's size is
    // not known beforehand): the failure says the stick is full, and neither this run nor one
    // cut off earlier leaves a file on it; with room made, the next backup succeeds.
    void fullStickSaysSoAndLeavesNothing()
    {
        test::TestFolder folder;
        QVERIFY(QDir(folder.path()).mkpath("images"));
        QTemporaryDir drives;
        const QString stick = drives.path() + "/E";
        QVERIFY(QDir(drives.path()).mkdir("E"));
        // Mounting needs privileges, so a result other than 0, also when the command cannot be
        // started, skips the test.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", stick}) != 0)
            QSKIP("no permission to mount a small drive");
        // Declared after the temporary folder and so run before it is removed, also when a failed
        // check returns early; a folder still mounted could not be deleted.
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {stick}); });
        {
            QSqlDatabase db = folder.db();
            QVERIFY(db.transaction());
            QSqlQuery insert(db);
            insert.prepare("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) VALUES ('2026', 4, ?)");
            // Each text is 400 letters plus the number, about 1.6 million bytes over 4000 rows:
            // too much for the stick of 1 MiB, yet well within the 16 MiB it gets later. One
            // transaction spares a commit per row.
            for (int i = 0; i < 4000; ++i) {
                insert.addBindValue(QString(400, QChar('r')) + QString::number(i));
                QVERIFY(insert.exec());
            }
            QVERIFY(db.commit());
        }
        const QString copies = stick + "/BackupRendicontazione";
        // What runs killed half way left: the copy being made and the register file inside it
        // with SQLite's journal, of that day and of the day before.
        const auto leaveCutOffRuns = [&] {
            QVERIFY(QDir().mkpath(copies));
            // A run on the 16th does not write names of the 15th, so those files go away only if
            // leftovers are cleared for other days too, not just overwritten or removed under the
            // day's own names.
            for (const char* name : {"BackupRendicontazione al 16-12-2026.sqlite.incompleta",
                                     "BackupRendicontazione al 16-12-2026.sqlite.incompleta.incompleto",
                                     "BackupRendicontazione al 16-12-2026.sqlite.incompleta.incompleto.incompleto-journal",
                                     "BackupRendicontazione al 15-12-2026.sqlite.incompleta.incompleto.incompleto",
                                     "BackupRendicontazione al 15-12-2026.sqlite.incompleta.incompleto.incompleto-journal"}) {
                QFile leftover(copies + "/" + QString::fromLatin1(name));
                QVERIFY(leftover.open(QIODevice::WriteOnly));
                leftover.write(QByteArray(512, 'x'));
            }
        };
        leaveCutOffRuns();
        test::FakeVolumes volumes;
        volumes.add("/").add(stick, "CHIAVETTA");
        folder.dialogs.type("E");
        folder.dialogs.answerOk();
        runBackupFromMenu(folder.context, ConnectionSettings::read(folder.path()), volumes);

        const QString said = folder.dialogs.last().text;
        QVERIFY2(said.startsWith("La chiavetta è piena"), qPrintable(said));
        // The engine's own error wording must not reach the user.
        QVERIFY2(!said.contains("savepoint"), qPrintable(said));
        // Hidden files are listed as well, so a leftover cannot escape by its name. The list is
        // also empty if the folder itself is gone.
        QCOMPARE(QDir(copies).entryList(QDir::Files | QDir::Hidden), QStringList());

        // A remount changes the size and keeps the content, so the second run meets the same stick
        // with more room.
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,size=16m", stick}), 0);
        // The first run has cleared the leftovers, so they are laid out again to show that a
        // successful backup removes them too.
        leaveCutOffRuns();
        folder.dialogs.type("E");
        folder.dialogs.answerOk();
        runBackupFromMenu(folder.context, ConnectionSettings::read(folder.path()), volumes);
        QVERIFY2(folder.dialogs.last().text.startsWith("Copia di salvataggio terminata"),
                 qPrintable(folder.dialogs.last().text));
        QCOMPARE(QDir(copies).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"BackupRendicontazione al 16-12-2026.sqlite"});
        auto copy = RegisterConnection::open(copies + "/BackupRendicontazione al 16-12-2026.sqlite");
        QSqlQuery count(copy->database());
        QVERIFY(count.exec("SELECT COUNT(*) FROM TabellaRIA") && count.next());
        // The full count shows that the copy is complete, not merely a file that opens.
        QCOMPARE(count.value(0).toInt(), 4000);
        VERIFY_DIALOGS(folder.dialogs);
    }

    void restoreOfAServerRegisterSaysHow()
    {
        if (!test::onServer())
            QSKIP("the register of this run is a file");
        test::TestFolder folder;
        // One answer is queued because a single message is expected.
        folder.dialogs.answerOk();
        runRestore(folder.context, {});
        QCOMPARE(folder.dialogs.shown().size(), 1); // no file chooser, no question
        QVERIFY2(folder.dialogs.last().text.contains("brevandia-admin copy"),
                 qPrintable(folder.dialogs.last().text));
        VERIFY_DIALOGS(folder.dialogs);
    }
};

QTEST_MAIN(EngineBackupTest)
#include "EngineBackupTest.moc"
