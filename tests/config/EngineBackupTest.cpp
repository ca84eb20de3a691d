// The backup and the restore on the engine of the run: a register on a PostgreSQL server is
// backed up as a SQLite file that opens anywhere; its restore says how to bring a copy back.
#include "config/ConnectionSettings.h"
#include "data/RegisterConnection.h"
#include "shell/BackupFlow.h"
#include "shell/RestoreFlow.h"
#include "support/FakeVolumes.h"
#include "support/TestFolder.h"
#include "support/TestRegister.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;

class EngineBackupTest : public QObject
{
    Q_OBJECT

private slots:
    void backupOpensAsARegisterFile()
    {
        test::TestFolder folder;
        QVERIFY(QDir(folder.path()).mkpath("images"));
        {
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

    void restoreOfAServerRegisterSaysHow()
    {
        if (!test::onServer())
            QSKIP("the register of this run is a file");
        test::TestFolder folder;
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
