// Files written through a temporary name: a failure, a full disk or a cut-off run never leaves a
// file under the final name.
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Snapshot.h"
#include "data/engine/Sql.h"
#include "config/Cini.h"
#include "export/ExportFiles.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"
#include "platform/SavePicture.h"
#include "report/ReportOutput.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brevandia;

namespace {

// Runs the program's file writers against temporary folders and small mounted drives, then
// compares what lies on disk with what lay there before. A test takes a writer's name, lays out
// its old files with oldFilesOf and writeOld, lets runWriter do the real work and reads the result
// back through the small helpers here. In the failure tests the trouble is set up after the old
// files are written and before the writer starts. Hidden files are listed too, so a leftover
// temporary file with a dotted name also breaks a comparison of folder contents.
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
    // The rows go in through the callback, under the unfinished name it is handed. Their last
    // column alone comes to 4000 × 200 = 800,000 characters, and one transaction spares a commit
    // for each row. The locals are destroyed in reverse order: transaction, database handle, then
    // connection.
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

// A real drive of `size` mounted for the test's life; unmounted at the end.
struct SmallDrive
{
    explicit SmallDrive(const QString& size)
    {
        // QProcess::execute gives the exit code, or a negative number if the program could not
        // start or crashed. Only 0 counts as mounted, so a machine without mount is treated like
        // one without the right to use it.
        mounted = QProcess::execute(QStringLiteral("mount"),
                                    {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", dir.path()}) == 0;
    }
    ~SmallDrive()
    {
        // This body runs before the member dir is destroyed, so the drive is gone from the folder
        // by the time QTemporaryDir deletes it. That matters most after a remount as read-only,
        // when files on the drive could not be removed.
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {dir.path()});
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    bool remount(const QString& options) const
    {
        // A remount changes the options of the drive already there and keeps its files, so old
        // files written earlier survive the switch to read-only.
        return QProcess::execute(QStringLiteral("mount"), {"-o", "remount," + options, dir.path()}) ==
               0;
    }
    // Fills what is left of the drive with one file.
    void fill() const
    {
        const int filler = ::open(QFile::encodeName(file("riempitivo")).constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray block(4096, 'r');
        // A partly written block still returns a positive count; the loop ends at the next write,
        // which finds no room and returns -1. On a 64k drive that is at most 16 blocks of 4096
        // bytes. If the file could not be opened, the first write fails and the loop ends at once.
        while (::write(filler, block.constData(), size_t(block.size())) > 0) {
        }
        ::close(filler);
    }

    QTemporaryDir dir;
    bool mounted = false;
};

// Returns void because QVERIFY and QCOMPARE leave the function with a plain return.
void writeOld(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// The export's tables: rows enough to need more than a few pages of the drive.
QList<SheetTable> exportTables()
{
    SheetTable periods{QStringLiteral("Periodi"), {QStringLiteral("Anno"), QStringLiteral("Note")}, {}};
    // The notes alone make 200 × 80 = 16,000 characters.
    for (int i = 0; i < 200; ++i)
        periods.rows << QList<SheetCell>{SheetCell::whole(2026), SheetCell::of(QString(80, 'n'))};
    SheetTable volunteers{QStringLiteral("Volontari"), {QStringLiteral("Cognome e nome")}, {}};
    volunteers.rows << QList<SheetCell>{SheetCell::of(QStringLiteral("Rossi Mario"))};
    return {periods, volunteers};
}

// What each writer of the program leaves: its files as name and old content, before it runs.
QMap<QString, QByteArray> oldFilesOf(const QString& writer)
{
    // The names join the base name passed in runWriter with the sheet titles of exportTables, so a
    // change in one place must be made in the others. The old texts are short on purpose: a later
    // test expects the new files to be larger.
    if (writer == "export")
        return {{"Registro 2026 - Periodi.csv", "vecchio Periodi"},
                {"Registro 2026 - Volontari.csv", "vecchio Volontari"},
                {"Registro 2026.ods", "vecchio ods"}};
    if (writer == "pdf" || writer == "printed pdf")
        return {{"Rendiconto.pdf", "vecchio pdf"}};
    if (writer == "picture")
        return {{"Logo.jpg", "vecchio logo"}};
    // With no earlier file, the test of failed writes checks this writer only by its message and
    // by the folder listing staying the same.
    if (writer == "new register")
        return {};
    // Any name not matched above ends here, and in the last branch of runWriter too. A new writer
    // needs its own branch in both, or it would silently be tested as agg.ini.
    return {{"agg.ini", "[db_remoto]\r\nip_conn=./\r\n[rendiconto]\r\nluogo=Pianura\r\n"}};
}

void runWriter(const QString& writer, const QString& folder)
{
    if (writer == "export") {
        writeExportFiles(exportTables(), folder, QStringLiteral("Registro 2026"));
    } else if (writer == "pdf") {
        report::writePdf({report::ReportLayout{}}, QDir(folder).filePath("Rendiconto.pdf"),
                         QStringLiteral("Rendiconto"));
    } else if (writer == "printed pdf") {
        // "Print to file" chosen in the print box.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(folder).filePath("Rendiconto.pdf"));
        printer.setDocName(QStringLiteral("Rendiconto"));
        QVERIFY(report::printDocument(printer, {report::ReportLayout{}}));
    } else if (writer == "new register") {
        createRegister(QDir(folder).filePath("registro.sqlite"));
    } else if (writer == "picture") {
        QImage logo(400, 400, QImage::Format_RGB32);
        // A QImage made from a size alone has undefined pixels until it is filled.
        logo.fill(Qt::blue);
        savePicture(logo, QDir(folder).filePath("Logo.jpg"));
    } else {
        Cini ini;
        ini.setFileName(QDir(folder).filePath("agg.ini"));
        // Chooses the section the values go to. The old file also has a section db_remoto, which
        // must come through the rewrite unchanged.
        ini.setApplicationKey(QStringLiteral("rendiconto"));
        QList<std::pair<QString, QString>> values;
        // Five values of 300 characters add 1500 to a file that held well under 100 bytes.
        for (int i = 1; i <= 5; ++i)
            values.append({QStringLiteral("destinatario%1").arg(i), QString(300, 'd')});
        values.append({QStringLiteral("luogo"), QStringLiteral("Città di Pianura")});
        ini.SetTexts(values);
    }
}

int modeOf(const QString& path)
{
    // The mask keeps the nine permission bits and drops the file type. A file that cannot be
    // examined gives -1, which equals no expected mode.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

// Qt Test runs a private slot once for each row made by the slot of the same name ending in _data.
// The tests share no members: each makes its own folder or drive, so their order does not matter.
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
            // The inner block closes the file, so its text is on disk before the writer meets the
            // taken name.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("buona");
        }
        const auto write = [failsMidway](const QString& unfinished) {
            QFile file(unfinished);
            if (!file.open(QIODevice::WriteOnly))
                throw Failure(QStringLiteral("open"));
            file.write("prima metà");
            // Pushes the first half out of QFile's buffer, so the failure below strikes when the
            // unfinished file already holds bytes.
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
        // "written" and "name taken" both end with copia.sqlite alone, the first new and the
        // second old; the failure midway must leave an empty folder.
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
        // Declared after drive, so it unmounts before that folder is deleted, also when a failed
        // check returns early or an exception passes through.
        const auto unmount = qScopeGuard(
            [&] { QProcess::execute(QStringLiteral("umount"), {drive.path()}); });
        const QString copy = QDir(drive.path()).filePath(QStringLiteral("copia.sqlite"));
        QVERIFY_THROWS_EXCEPTION(Failure, writeSnapshot(source, copy));
        QCOMPARE(filesIn(drive.path()), QStringList());
        // With room again the same copy is made and sound.
        QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                   {"-o", "remount,size=8m", drive.path()}),
                 0);
        // Uses the same final name as the refused attempt, which shows that the failure left
        // nothing in the way of a retry.
        writeSnapshot(source, copy);
        checkIntegrity(copy);
        QCOMPARE(filesIn(drive.path()), QStringList{"copia.sqlite"});
    }

    // Every file the program writes over an earlier one, on a full drive and on one that went
    // read-only: the failure says why in Italian, the earlier files are as they were and no
    // temporary file is left.
    void failedWriteKeepsTheOldFiles_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("reason");
        // Six writers with two troubles each give twelve rows. The reason is only a part of the
        // expected message, matched with contains.
        for (const char* writer :
             {"export", "pdf", "printed pdf", "picture", "agg.ini", "new register"}) {
            QTest::addRow("%s, full drive", writer)
                << writer << "full" << "spazio esaurito sull'unità";
            QTest::addRow("%s, read-only drive", writer)
                << writer << "read-only" << "l'unità è in sola lettura";
        }
    }
    void failedWriteKeepsTheOldFiles()
    {
        QFETCH(QString, writer);
        QFETCH(QString, trouble);
        QFETCH(QString, reason);
        SmallDrive drive(QStringLiteral("64k"));
        if (!drive.mounted)
            QSKIP("no permission to mount a small drive");
        const QMap<QString, QByteArray> old = oldFilesOf(writer);
        // Must come before the trouble below, since neither a full nor a read-only drive would
        // take these files.
        for (auto file = old.begin(); file != old.end(); ++file)
            writeOld(drive.file(file.key()), file.value());
        if (trouble == "full")
            drive.fill();
        else
            QVERIFY(drive.remount(QStringLiteral("ro")));
        // Taken after the drive was filled, so the filler file is part of the expected list.
        const QStringList before = filesIn(drive.dir.path());

        // Stays empty if the writer reports no Failure, and the first check below then fails: a
        // silent failure does not pass.
        QString message;
        try {
            runWriter(writer, drive.dir.path());
        } catch (const Failure& failure) {
            message = failure.description();
        }
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(message.contains(drive.dir.path()), qPrintable(message));
        QCOMPARE(filesIn(drive.dir.path()), before);
        for (auto file = old.begin(); file != old.end(); ++file)
            QCOMPARE(contentOf(drive.file(file.key())), file.value());
    }

    // Written whole over the earlier files: exports and statements are the owner's only, as the
    // register; agg.ini keeps the permissions it had.
    void writtenFilesReplaceTheOldOnes_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("mode");
        // The old files are set to 0640 beforehand, so 0600 shows that the writer set its own
        // permissions and 0640 that it kept the earlier ones.
        QTest::newRow("export") << "export" << 0600;
        QTest::newRow("pdf") << "pdf" << 0600;
        QTest::newRow("printed pdf") << "printed pdf" << 0600;
        QTest::newRow("picture") << "picture" << 0640;
        QTest::newRow("agg.ini") << "agg.ini" << 0640;
    }
    void writtenFilesReplaceTheOldOnes()
    {
        QFETCH(QString, writer);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QMap<QString, QByteArray> old = oldFilesOf(writer);
        for (auto file = old.begin(); file != old.end(); ++file) {
            writeOld(dir.filePath(file.key()), file.value());
            // Set explicitly because the mode of a newly created file depends on the umask of the
            // run.
            QCOMPARE(::chmod(QFile::encodeName(dir.filePath(file.key())).constData(), 0640), 0);
        }
        runWriter(writer, dir.path());
        // The map's keys and the folder listing are both sorted by name, so the lists compare
        // directly, and any extra file makes them differ.
        QCOMPARE(filesIn(dir.path()), QStringList(old.keys()));
        for (auto file = old.begin(); file != old.end(); ++file) {
            // Larger means replaced. The closest case is the Volontari sheet: its heading and row
            // hold 14 + 11 = 25 characters against the 17 bytes of the old text.
            QVERIFY(contentOf(dir.filePath(file.key())).size() > file.value().size());
            QCOMPARE(modeOf(dir.filePath(file.key())), mode);
        }
        if (writer == "agg.ini") {
            // A fresh object reads the values back. The accented text checks the encoding both
            // ways, and ip_conn checks that a section the writer did not touch is still there.
            Cini ini;
            ini.setFileName(dir.filePath("agg.ini"));
            ini.setApplicationKey(QStringLiteral("rendiconto"));
            QCOMPARE(ini.GetText(QStringLiteral("luogo")), QStringLiteral("Città di Pianura"));
            ini.setApplicationKey(QStringLiteral("db_remoto"));
            QCOMPARE(ini.GetText(QStringLiteral("ip_conn")), QStringLiteral("./"));
        }
    }
};

// Printing through QPrinter needs a graphical application object, which QTEST_GUILESS_MAIN would
// not create.
QTEST_MAIN(AtomicWriteTest)
#include "AtomicWriteTest.moc"
