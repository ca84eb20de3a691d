/*
 * Checks the backup of the register and pictures to an external drive, from the menu's dialogs
 * down to the snapshot of the database. Most tests build a Fixture, queue the answers to the
 * dialogs, run the menu's backup and then compare the messages shown and the files on the drive.
 * Others call the choice of the drive, the snapshot or the copy directly. The mounted drives are a
 * made-up list over temporary folders, except in the test of a full stick, which mounts a small
 * file system of its own.
 */
#include "config/Backup.h"
#include "shell/BackupFlow.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Snapshot.h"
#include "platform/Failure.h"
#include "config/BackupDrives.h"
#include "support/FakeVolumes.h"
#include "support/Files.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <atomic>
#include <thread>

using namespace brevandia;

namespace {

// The fixed part of the input box's text, with bare carriage returns as line breaks. The list of
// drives follows it, except when agg.ini has a drive_conn.
const QString kPrompt = QStringLiteral(
    "Inserisci la lettera dell'unità di destinazione (pennetta,HD esterno ecc.)?\r\rINFO:\r"
    "Se non esiste nell'unità di destinazione sarà creata una cartella 'BackupRendicontazione' \r"
    "All'interno di detta cartella sarà creato un file di backup con la relativa data di "
    "creazione.\r\rPremi il tasto OK per continuare oppure Annulla per uscire");
const QString kDone = QStringLiteral("Copia di salvataggio terminata ed effettuata con successo.");

// Compares just the start, because the folder named after it lies in a temporary directory that
// differs at each run.
bool reportsDone(const QString& text)
{
    return text.startsWith(kDone + "\n\nLa copia è nella cartella ");
}

using test::readFile;
using test::writeFile;

// Every file under `folder`, as relative paths, sorted.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // The iterator does not follow links to folders, so what lies behind a linked folder is not
    // listed here. Empty folders do not show either, since only files are collected.
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// QVERIFY returns from this function alone: a failed insert is recorded as a failure, but the
// calling test goes on. Outside a transaction each row is committed by itself.
void addRia(QSqlDatabase db, const QString& number)
{
    QSqlQuery query(db);
    query.prepare("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) VALUES ('2026', 4, ?)");
    query.addBindValue(number);
    QVERIFY(query.exec());
}

// Opens the file by its own connection, so it reads what is really stored there and also proves
// that a copy opens as a register. The order is that of insertion, by IDria.
QStringList riaNumbers(const QString& registerPath)
{
    auto connection = RegisterConnection::open(registerPath);
    QSqlQuery query(connection->database());
    query.exec("SELECT NumRIA FROM TabellaRIA ORDER BY IDria");
    QStringList numbers;
    while (query.next())
        numbers << query.value(0).toString();
    return numbers;
}

// A program folder and a mount table holding the system's root and one stick, CHIAVETTA,
// mounted at the temp folder drives/E: the letter E picks it. Pictures lie beside the register.
struct Fixture
{
    // The settings have no drive_conn, so the letter is looked up among the mounted volumes. The
    // root comes first in the list and the stick last; tests that pull the stick out rely on this
    // and remove the last volume.
    Fixture()
    {
        folder.writeIni("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\n"
                        "db_conn=registro.sqlite\r\nuid_conn=Admin\r\npwd_conn=segreto\r\n"
                        "logo_conn=./\r\nimage_conn=./\r\n");
        QDir(drives.path()).mkdir("E");
        volumes.add("/").add(drives.path() + "/E", "CHIAVETTA");
        writeFile(folder.file("images/mezzo.jpg"), "mezzo");
        writeFile(folder.file("images/2026/ria-1.jpg"), "ria uno");
    }

    QString backupFolder() const { return drives.path() + "/E/BackupRendicontazione"; }
    // The path of the copy made on `day`, written as dd-MM-yyyy like "16-12-2026".
    QString copyOf(const QString& day) const
    {
        return backupFolder() + "/BackupRendicontazione al " + day + ".sqlite";
    }

    // The menu's backup answering `answer` to the input box and OK to the message that ends it.
    void runBackup(const QString& answer)
    {
        // The answers are queued beforehand because the backup runs to its end within the call.
        // They are used in order: the input box first, then the closing message.
        folder.dialogs.type(answer);
        folder.dialogs.answerOk();
        // The settings are read again at each run, so a test can rewrite agg.ini between two
        // backups.
        runBackupFromMenu(folder.context, ConnectionSettings::read(folder.path()), volumes);
    }

    test::TestFolder folder;
    QTemporaryDir drives;
    test::FakeVolumes volumes;
};

} // namespace

class BackupTest : public QObject
{
    Q_OBJECT

private slots:
    // The plain case, with a small "e" to show that the letter's case does not matter. No test
    // sets the first day: the test folder's clock starts at 16-12-2026, and the file names
    // expected here and below depend on it.
    void copiesRegisterAndPictures()
    {
        Fixture fixture;
        addRia(fixture.folder.db(), "RIA-1");
        fixture.runBackup("e");

        const auto& shown = fixture.folder.dialogs.shown();
        // Exactly two dialogs: the input box and the message at the end.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("Copia di salvataggio"));
        QCOMPARE(shown[0].text, kPrompt + "\r\rUnità collegate:\rE = CHIAVETTA (" +
                                    fixture.drives.path() + "/E)");
        QCOMPARE(shown[0].position, QPoint(7300, 4500));
        QCOMPARE(shown[0].defaultText, QString());
        QCOMPARE(shown[1].text, kDone + "\n\nLa copia è nella cartella " +
                                    fixture.backupFolder() + ".");
        QCOMPARE(shown[1].title, QStringLiteral("INFORMAZIONE"));
        QCOMPARE(shown[1].icon, Dialogs::Icon::Information);
        // No override cursor may be left, or the whole program would go on showing it as busy.
        QVERIFY(!QGuiApplication::overrideCursor());

        // The list is sorted by character code: the capital B comes before "images", and
        // "images/2026" before "images/mezzo.jpg" because digits precede letters.
        QCOMPARE(filesUnder(fixture.backupFolder()),
                 (QStringList{"BackupRendicontazione al 16-12-2026.sqlite", "images/2026/ria-1.jpg",
                              "images/mezzo.jpg"}));
        QCOMPARE(readFile(fixture.backupFolder() + "/images/2026/ria-1.jpg"), "ria uno");
        // The copy is a register the program opens as it is.
        QCOMPARE(riaNumbers(fixture.copyOf("16-12-2026")), QStringList{"RIA-1"});
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    // A register and pictures kept private stay private on the backup drive; others keep theirs.
    void copiesKeepTheSourcePermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("owner only") << 0600;
        QTest::newRow("group reads") << 0640;
        QTest::newRow("everyone reads") << 0644;
    }

    void copiesKeepTheSourcePermissions()
    {
        QFETCH(int, mode);
        Fixture fixture;
        // With this mask a file created with the usual 0666 ends up as 0644. The rows 0600 and
        // 0640 therefore pass only when the mode is carried over from the source, whatever mask
        // the tests are started with.
        const mode_t before = ::umask(022);
        for (const QString& file : {fixture.folder.registerPath(),
                                    fixture.folder.file("images/2026/ria-1.jpg")})
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        fixture.runBackup("e");
        ::umask(before);
        // One copy of each sort, since the register and a picture in a subfolder may take
        // different ways to the drive.
        for (const QString& copy : {fixture.copyOf("16-12-2026"),
                                    fixture.backupFolder() + "/images/2026/ria-1.jpg"}) {
            // The word struct is needed because the function stat() hides the type of the same
            // name.
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(copy).constData(), &info), 0);
            // The mask leaves the nine permission bits: a regular file of mode 0100640 gives 0640.
            QCOMPARE(int(info.st_mode & 0777), mode);
        }
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    void laterBackupsKeepOneCopy_data()
    {
        QTest::addColumn<QDate>("secondDay");
        QTest::addColumn<QString>("secondName");
        // On the same day the second copy has the name of the first and must take its place; on a
        // later day it has a new name and the older one must go.
        QTest::newRow("same day") << QDate(2026, 12, 16) << "16-12-2026";
        QTest::newRow("later day") << QDate(2027, 1, 5) << "05-01-2027";
    }

    // A second backup after changes at the source. One dated copy remains, with both rows. A
    // picture deleted at the source stays on the drive, and a changed one is written over the old.
    void laterBackupsKeepOneCopy()
    {
        QFETCH(QDate, secondDay);
        QFETCH(QString, secondName);
        Fixture fixture;
        addRia(fixture.folder.db(), "RIA-1");
        fixture.runBackup("E");
        // What the user keeps beside the copies is not the backup's to delete.
        writeFile(fixture.backupFolder() + "/leggimi.txt", "nota");

        addRia(fixture.folder.db(), "RIA-2");
        // Deleted at the source only: the expected list below still has it on the drive.
        QVERIFY(QFile::remove(fixture.folder.file("images/mezzo.jpg")));
        writeFile(fixture.folder.file("images/2026/ria-1.jpg"), "ria uno, rifatta");
        // Moved after the first backup; in the "same day" row this sets the day it already had.
        fixture.folder.clock.setToday(secondDay);
        fixture.runBackup("E");

        QVERIFY(reportsDone(fixture.folder.dialogs.last().text));
        QCOMPARE(filesUnder(fixture.backupFolder()),
                 (QStringList{"BackupRendicontazione al " + secondName + ".sqlite",
                              "images/2026/ria-1.jpg", "images/mezzo.jpg", "leggimi.txt"}));
        QCOMPARE(riaNumbers(fixture.copyOf(secondName)), (QStringList{"RIA-1", "RIA-2"}));
        QCOMPARE(readFile(fixture.backupFolder() + "/images/mezzo.jpg"), "mezzo");
        QCOMPARE(readFile(fixture.backupFolder() + "/images/2026/ria-1.jpg"), "ria uno, rifatta");
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    // The folder is there from before, but with no dated copy in it to replace. The picture
    // already there is kept beside the new ones.
    void existingFolderWithoutCopies()
    {
        Fixture fixture;
        writeFile(fixture.backupFolder() + "/images/vecchia.jpg", "vecchia");
        fixture.runBackup("E");
        QVERIFY(reportsDone(fixture.folder.dialogs.last().text));
        QCOMPARE(filesUnder(fixture.backupFolder()),
                 (QStringList{"BackupRendicontazione al 16-12-2026.sqlite", "images/2026/ria-1.jpg",
                              "images/mezzo.jpg", "images/vecchia.jpg"}));
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    void failureKeepsTheOlderCopy_data()
    {
        // The words of `trouble` steer the test body, which looks for parts of them, so a row's
        // text cannot be reworded without changing the conditions there.
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("messageContains");
        QTest::newRow("pictures folder missing") << "no pictures"
                                                 << "images";
        QTest::newRow("register file missing") << "no register"
                                               << "spostato.sqlite";
        // The second backup runs on 05-01-2027, so this is the name its copy would take.
        QTest::newRow("new copy's name taken by a folder") << "name taken"
                                                           << "05-01-2027";
        // Found before the register is read: a large register takes seconds to copy.
        QTest::newRow("pictures checked before the register") << "no pictures, no register"
                                                               << "images";
        // A link on the drive would take the pictures wherever it points.
        QTest::newRow("pictures folder on the drive is a link") << "linked images"
                                                                << "collegamento";
        QTest::newRow("a pictures subfolder on the drive is a link") << "linked images/2026"
                                                                     << "collegamento";
    }

    // One good backup, then a second one that cannot succeed. The same checks follow for every
    // trouble: the message names the cause, the files are as before and the first copy can still
    // be read.
    void failureKeepsTheOlderCopy()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, messageContains);
        Fixture fixture;
        addRia(fixture.folder.db(), "RIA-1");
        fixture.runBackup("E");

        // Searched with contains() and not compared, so that the row "no pictures, no register"
        // causes both troubles. Its message must then name the pictures, which shows that they are
        // checked first.
        if (trouble.contains("no pictures"))
            QVERIFY(QDir(fixture.folder.file("images")).removeRecursively());
        if (trouble.contains("no register"))
            fixture.folder.writeIni("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\n"
                                    "db_conn=spostato.sqlite\r\n");
        // The folder is given a child so that it is not empty and cannot simply be removed or
        // replaced by a file.
        if (trouble == "name taken")
            QVERIFY(QDir().mkpath(fixture.copyOf("05-01-2027") + "/occupato"));
        QTemporaryDir elsewhere;
        if (trouble.startsWith("linked ")) {
            // Seven characters are the length of "linked ": "linked images/2026" leaves
            // "images/2026".
            const QString linked = fixture.backupFolder() + "/" + trouble.mid(7);
            // The real folder made by the first backup has to go first, since a link cannot be
            // created where its name is taken.
            QVERIFY(QDir(linked).removeRecursively());
            QVERIFY(QFile::link(elsewhere.path(), linked));
            // A picture changed since: the copy has something to write there.
            writeFile(fixture.folder.file("images/2026/ria-1.jpg"), "ria uno, ritoccata");
        }
        // Taken after the trouble is set up, so that a difference later can only come from the
        // second backup.
        const QStringList before = filesUnder(fixture.backupFolder());
        fixture.folder.clock.setToday(QDate(2027, 1, 5));
        fixture.runBackup("E");

        const auto& box = fixture.folder.dialogs.last();
        QVERIFY2(box.text.contains(messageContains), qPrintable(box.text));
        // A failure during the copy comes as a plain box without title or icon, unlike the refusal
        // of a drive, which is a warning titled ATTENZIONE.
        QCOMPARE(box.title, QString());
        QCOMPARE(box.icon, Dialogs::Icon::None);
        QVERIFY(!QGuiApplication::overrideCursor());
        // The older copy is there, whole, and the failed attempt left nothing of its own.
        QCOMPARE(filesUnder(fixture.backupFolder()), before);
        QCOMPARE(riaNumbers(fixture.copyOf("16-12-2026")), QStringList{"RIA-1"});
        // Checked apart, because filesUnder() does not follow the link: a picture written through
        // it would show up only here.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    void refusedDrive_data()
    {
        // What is typed, and below it how the warning must name it: in capitals and otherwise
        // unchanged, blanks included.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("named");
        QTest::newRow("letter with colon") << "E:"
                                           << "E:";
        QTest::newRow("missing drive") << "q"
                                       << "Q";
        QTest::newRow("two letters") << "ee"
                                     << "EE";
        QTest::newRow("path") << "E/BackupRendicontazione"
                              << "E/BACKUPRENDICONTAZIONE";
        QTest::newRow("parent folder") << ".."
                                       << "..";
        QTest::newRow("dot") << "."
                             << ".";
        QTest::newRow("absolute path") << "/tmp"
                                       << "/TMP";
        // The answer is not trimmed, so "e " is refused although "e" would be accepted.
        QTest::newRow("letter with a blank") << "e "
                                             << "E ";
        // Blanks count as an answer and are refused with the warning; just an empty answer stops
        // without a word.
        QTest::newRow("blanks only") << "   "
                                     << "   ";
    }

    // Anything but the single letter of a drive must be refused with one beep and a warning, and
    // must leave no trace on the disk.
    void refusedDrive()
    {
        QFETCH(QString, answer);
        QFETCH(QString, named);
        Fixture fixture;
        fixture.runBackup(answer);
        QCOMPARE(fixture.folder.dialogs.beeps(), 1);
        const auto& box = fixture.folder.dialogs.last();
        QCOMPARE(box.text, "Unità - " + named +
                               " - disco rigido o pennetta di destinazione inesistente! Ripetere "
                               "l'operazione dopo aver inserito una unità di destinazione valida.");
        QCOMPARE(box.title, QStringLiteral("ATTENZIONE"));
        QCOMPARE(box.icon, Dialogs::Icon::Warning);
        QCOMPARE(filesUnder(fixture.drives.path()), QStringList());
        // filesUnder() sees files only; this also catches a new folder made beside E, as an answer
        // taken for a path might do.
        QCOMPARE(QDir(fixture.drives.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"E"});
        // Nor may a relative path such as "." have led into the program's own folder.
        QVERIFY(!QFileInfo::exists(fixture.folder.file("BackupRendicontazione")));
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    // The two ways of giving no answer, which must behave alike.
    void emptyAnswerStopsSilently_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Cancel") << true << "";
        QTest::newRow("OK with nothing typed") << false << "";
    }

    void emptyAnswerStopsSilently()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        Fixture fixture;
        if (cancel)
            fixture.folder.dialogs.cancelInput();
        else
            fixture.folder.dialogs.type(answer);
        // Called directly and not through runBackup(), which would queue an OK for a closing
        // message that must not appear here.
        runBackupFromMenu(fixture.folder.context, ConnectionSettings::read(fixture.folder.path()),
                          fixture.volumes);
        QCOMPARE(fixture.folder.dialogs.shown().size(), 1); // the input box only
        QCOMPARE(fixture.folder.dialogs.beeps(), 0);
        QCOMPARE(filesUnder(fixture.drives.path()), QStringList());
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    // The drives offered are the external ones mounted now, lettered from E in folder order.
    void offersTheMountedExternalDrives()
    {
        // The volumes are added out of order on purpose. DISCO comes before CHIAVETTA in the list
        // but gets the letter G, because "/run/media" sorts after "/media" and "/mnt".
        test::FakeVolumes volumes;
        // The arguments after the label are: ready, read-only, type of file system and device. Of
        // these sixteen volumes three may be offered; /home shows that a label alone does not make
        // a drive external.
        volumes.add("/")
            .add("/boot/efi")
            .add("/home", "casa")
            .add("/run/user/1000")
            .add("/var/lib/docker")
            .add("/run/media/luca/DISCO", "DISCO")
            .add("/media/anna/CHIAVETTA", "CHIAVETTA")
            .add("/media/anna/CD", "CD", true, true)          // read-only
            .add("/media/anna/LENTA", "LENTA", false, false)  // not ready
            .add("/mnt/backup")                                // no label: its folder's name
            .add("/tmp", "", true, false, "tmpfs")             // the system's scratch folder
            .add("/dev/shm", "", true, false, "tmpfs")         // memory
            .add("/media/anna/RAM", "RAM", true, false, "tmpfs", "tmpfs") // a RAM disk
            .add("/media/anna/IMG", "IMG", true, false, "ext4", "/dev/loop3") // an image file
            .add("/snap/core/1", "", true, false, "squashfs", "/dev/loop7")
            .add("/media/anna/REGISTRO", "REGISTRO");          // holds the register
        QStringList lines;
        // The register's path lies under /media/anna/REGISTRO, which rules that drive out: a copy
        // beside the original would be lost together with it.
        for (const BackupDrive& drive :
             backupDrives(volumes.list(), "/media/anna/REGISTRO/brevandia/registro.sqlite"))
            lines << driveLine(drive);
        QCOMPARE(lines, (QStringList{"E = CHIAVETTA (/media/anna/CHIAVETTA)",
                                     "F = backup (/mnt/backup)",
                                     "G = DISCO (/run/media/luca/DISCO)"}));
    }

    // A drive_conn of agg.ini names a folder; only a drive mounted there, other than the
    // register's, takes the copy. Every refusal names the folder it looked at.
    void configuredDriveMustBeMounted_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("mounted");  // under the drives folder
        QTest::addColumn<QString>("registerUnder"); // under the drives folder, or elsewhere
        QTest::addColumn<QString>("expected");      // the root, or a part of the warning
        QTest::newRow("stick mounted there") << "e" << QStringList{"E"} << "" << "=E";
        // The folder E exists in every row, as the test creates it. What differs here is that
        // nothing is mounted on it.
        QTest::newRow("empty mount-point folder")
            << "E" << QStringList{} << "" << "nessuna pennetta o disco esterno è collegato alla cartella";
        // Here the folder itself is missing, which gives another message than a folder without a
        // drive.
        QTest::newRow("no such folder") << "F" << QStringList{"E"} << ""
                                        << "inesistente! Ripetere";
        QTest::newRow("the register's own drive")
            << "E" << QStringList{"E"} << "E/brevandia" << "sull'unità che contiene il registro";
        QTest::newRow("colon") << "E:" << QStringList{"E"} << "" << "Unità - E: - disco rigido";
    }

    void configuredDriveMustBeMounted()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, mounted);
        QFETCH(QString, registerUnder);
        QFETCH(QString, expected);
        QTemporaryDir drives;
        QTemporaryDir elsewhere;
        // One call makes both the mount folder E and the register's folder inside it.
        QVERIFY(QDir(drives.path()).mkpath("E/brevandia"));
        test::FakeVolumes volumes;
        volumes.add("/");
        for (const QString& folder : mounted)
            volumes.add(drives.path() + "/" + folder);
        // For "E/brevandia" this gives drives/E/brevandia/registro.sqlite, on the stick itself;
        // otherwise a path in another temporary folder. No file is created there: the choice is
        // given the path alone.
        const QString registerPath =
            (registerUnder.isEmpty() ? elsewhere.path() : drives.path() + "/" + registerUnder) +
            "/registro.sqlite";
        const DriveChoice choice = chooseDrive(answer, drives.path() + "/", volumes.list(),
                                               registerPath, elsewhere.path());
        // An equals sign marks a row that must succeed: "=E" stands for the root drives/E with no
        // warning. Other texts are a part of the warning, and the root must then be empty.
        if (expected.startsWith('=')) {
            QCOMPARE(choice.root, drives.path() + "/" + expected.mid(1));
            QCOMPARE(choice.warning, QString());
            return;
        }
        QCOMPARE(choice.root, QString());
        QVERIFY2(choice.warning.contains(expected), qPrintable(choice.warning));
        // Only a single letter leads to a folder that the warning can name, in capitals. "E:" is
        // left out because it never becomes a path.
        if (answer.size() == 1)
            QVERIFY2(choice.warning.contains(drives.path() + "/" + answer.toUpper()),
                     qPrintable(choice.warning));
    }

    // The folder of an agg.ini drive_conn with nothing mounted on it is the computer's own
    // disk: the menu's backup refuses it and writes nothing there.
    void unmountedFolderIsRefused()
    {
        Fixture fixture;
        // Replaces the Fixture's agg.ini. The drive_conn ends with a slash and the letter typed is
        // put after it, which gives the folder drives/E.
        fixture.folder.writeIni("[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\n"
                                "db_conn=registro.sqlite\r\ndrive_conn=" +
                                fixture.drives.path().toUtf8() + "/\r\n");
        fixture.volumes.volumes.removeLast(); // the stick is pulled out; drives/E stays
        fixture.folder.dialogs.type("E");
        fixture.folder.dialogs.answerOk();
        runBackupFromMenu(fixture.folder.context, ConnectionSettings::read(fixture.folder.path()),
                          fixture.volumes);
        const auto& shown = fixture.folder.dialogs.shown();
        QCOMPARE(shown[0].text, kPrompt); // with a drive_conn no list is offered
        QCOMPARE(fixture.folder.dialogs.beeps(), 1);
        QCOMPARE(shown.last().icon, Dialogs::Icon::Warning);
        QVERIFY2(shown.last().text.contains(fixture.drives.path() + "/E"),
                 qPrintable(shown.last().text));
        // The folder exists and could be written to, so a backup that went ahead would succeed
        // unnoticed on the computer's own disk. This list would then not be empty.
        QCOMPARE(filesUnder(fixture.drives.path()), QStringList());
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    // Without a drive_conn and without drives, the input box ends with this notice in place of the
    // list. It still takes an answer, which is then refused like any unknown letter.
    void noDriveMountedIsSaid()
    {
        Fixture fixture;
        fixture.volumes.volumes.removeLast();
        fixture.runBackup("E");
        const auto& shown = fixture.folder.dialogs.shown();
        QVERIFY2(shown[0].text.endsWith("Nessuna pennetta o disco esterno collegato: inserirne "
                                        "uno, attendere che compaia e ripetere l'operazione."),
                 qPrintable(shown[0].text));
        QVERIFY(shown.last().text.contains("inesistente"));
        QCOMPARE(filesUnder(fixture.drives.path()), QStringList());
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    // A stick without room for the new copy beside the previous one: refused before anything
    // is written, saying how much is needed and that the previous copy stays until the new one
    // is complete; the previous copy and pictures are left as they were.
    void fullStickIsRefusedBeforeWriting()
    {
        Fixture fixture;
        const QString stick = fixture.drives.path() + "/E";
        // A real file system of 1 MB laid over the folder E, so the paths stay the same. Mounting
        // needs privileges that a normal run lacks; the test is then skipped and not failed.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", stick}) != 0)
            QSKIP("no permission to mount a small drive");
        // Declared after the Fixture, so it runs before the temporary folder is deleted, and also
        // when a check ends the test early.
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {stick}); });
        addRia(fixture.folder.db(), "RIA-1");
        fixture.runBackup("E");
        QVERIFY(reportsDone(fixture.folder.dialogs.last().text));
        const QStringList before = filesUnder(fixture.backupFolder());

        // The register grows past what the stick has left beside its copy.
        {
            QSqlDatabase db = fixture.folder.db();
            // One transaction for all the rows, since committing 3000 times would be slow. With
            // more than 400 characters each they come to over 1.2 MB, more than the whole stick
            // holds.
            QVERIFY(db.transaction());
            for (int i = 0; i < 3000; ++i)
                addRia(db, QString(400, QChar('r')) + QString::number(i));
            QVERIFY(db.commit());
        }
        fixture.folder.clock.setToday(QDate(2027, 1, 5));
        fixture.runBackup("E");

        const QString text = fixture.folder.dialogs.last().text;
        // Rounded up to whole megabytes, as the message does: 1300000 bytes are 2 MB, and exactly
        // 1048576 are 1 MB.
        const qint64 needed = (QFileInfo(fixture.folder.registerPath()).size() + 1048575) / 1048576;
        // The free space is given as 0 MB because less than one megabyte is left on a stick of
        // that size.
        QVERIFY2(QRegularExpression(QStringLiteral("^La chiavetta è piena: servono %1 MB, liberi "
                                                   "0 MB\\.")
                                        .arg(needed))
                     .match(text)
                     .hasMatch(),
                 qPrintable(text));
        QVERIFY2(text.contains("La copia precedente resta sulla chiavetta finché la nuova non è "
                               "completa"),
                 qPrintable(text));
        // Equal lists show that not even a partial copy was begun and that the picture files are
        // still there.
        QCOMPARE(filesUnder(fixture.backupFolder()), before);
        QCOMPARE(riaNumbers(fixture.copyOf("16-12-2026")), QStringList{"RIA-1"});
        VERIFY_DIALOGS(fixture.folder.dialogs);
    }

    // An open transaction of another connection is not in the copy; committed ones are.
    void snapshotHoldsOnlyCommittedTransactions()
    {
        test::TestFolder folder;
        QTemporaryDir target;
        // Inserted outside a transaction and therefore committed at once: the one row the copy
        // must have.
        addRia(folder.db(), "RIA-committed");
        auto writer = RegisterConnection::open(folder.registerPath());
        QSqlDatabase db = writer->database();
        // Left open while the snapshot is taken. The two rows that follow are written but not
        // committed at that moment.
        QVERIFY(db.transaction());
        addRia(db, "RIA-open-1");
        addRia(db, "RIA-open-2");

        const QString copy = target.filePath("copia.sqlite");
        writeSnapshot(folder.registerPath(), copy);
        // Committed only after the snapshot, which must have neither waited for the writer nor
        // spoiled its transaction.
        QVERIFY(db.commit());
        checkIntegrity(copy);
        QCOMPARE(riaNumbers(copy), QStringList{"RIA-committed"});
    }

    // Another thread commits batches of rows all the while backups run: every copy passes
    // the check and holds whole batches only.
    void backupWhileAnotherConnectionWrites()
    {
        // Rows are written in batches of 200, one transaction each, with the number of the batch
        // in AnnoRIA. A copy that cut a transaction in two would show a batch with another count
        // of rows.
        Fixture fixture;
        constexpr int kBatch = 200;
        const QString padding(400, QChar('x')); // rows large enough for commits to take time
        std::atomic<bool> stop{false};
        std::atomic<int> batches{0};
        QString writerFailure;
        std::thread writer([&] {
            try {
                // The thread opens its own connection, because a Qt database connection may be
                // used only in the thread that created it.
                auto connection = RegisterConnection::open(fixture.folder.registerPath());
                QSqlDatabase db = connection->database();
                while (!stop) {
                    if (!db.transaction())
                        throw Failure("begin");
                    QSqlQuery query(db);
                    query.prepare("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) "
                                  "VALUES (?, 1, ?)");
                    for (int row = 0; row < kBatch; ++row) {
                        query.addBindValue(QString::number(batches.load()));
                        query.addBindValue(padding + QString::number(row));
                        if (!query.exec())
                            throw Failure("insert");
                    }
                    if (!db.commit())
                        throw Failure("commit");
                    // Raised after the commit, so the counter never runs ahead of what a reader
                    // can find in the register.
                    ++batches;
                }
            } catch (const Failure& failure) {
                writerFailure = failure.description();
            }
        });
        const BackupSource source = BackupSource::fromSettings(
            ConnectionSettings::read(fixture.folder.path()), fixture.folder.path());
        // Problems are collected and compared after the loop, so that the writer is stopped and
        // joined before the test can fail over them.
        QStringList problems;
        for (int day = 1; day <= 5 && problems.isEmpty(); ++day) {
            const int before = batches;
            // Waits for two more commits, which shows that the writer is at work around each copy.
            // A writer that has failed ends the wait too, instead of letting it time out.
            QTRY_VERIFY(batches >= before + 2 || !writerFailure.isEmpty());
            try {
                const QString copy =
                    backupInto(fixture.backupFolder(), source, QDate(2026, 12, day));
                auto connection = RegisterConnection::open(copy);
                QSqlQuery query(connection->database());
                QVERIFY(query.exec("SELECT AnnoRIA, COUNT(*) FROM TabellaRIA GROUP BY AnnoRIA"));
                int whole = 0;
                while (query.next()) {
                    // Each group is one batch, so each must count the full 200 rows.
                    if (query.value(1).toInt() != kBatch)
                        problems << "batch " + query.value(0).toString() + " has " +
                                        query.value(1).toString() + " rows";
                    ++whole;
                }
                // Batches committed before the copy began must be in it. With `before` at 7 the
                // wait ends at 9 or more, so at least 9 batches are expected; later ones may or
                // may not be there.
                if (whole < before + 2)
                    problems << "copy " + QString::number(day) + " misses committed batches";
            } catch (const Failure& failure) {
                problems << failure.description();
            }
        }
        stop = true;
        // Joined before its message is compared, so that the writer has finished with it.
        writer.join();
        QCOMPARE(writerFailure, QString());
        QCOMPARE(problems, QStringList());
        // Five backups on five days leave the copy of the last one, each having replaced the one
        // before.
        QCOMPARE(QDir(fixture.backupFolder()).entryList(QDir::Files),
                 QStringList{"BackupRendicontazione al 05-12-2026.sqlite"});
    }
};

// The variant with a GUI application object, since the tests ask QGuiApplication for the override
// cursor.
QTEST_MAIN(BackupTest)
#include "BackupTest.moc"
