// Access files read by a child process (brevandia-admin read-access) under a time and memory
// limit: damaged files end in an Italian refusal within the limit, a reader that hangs,
// crashes, floods stderr or stops half way never hangs or fools the program, a sound file
// reads as it does in process, and the answer carries every value and is never taken in part.
#include "support/AccessSamples.h"
#include "RegisterSource.h"

#include "config/AccessReader.h"
#include "data/import/AccessFrames.h"
#include "data/import/AccessImport.h"
#include "data/import/MdbSource.h"
#include "platform/Failure.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace brevandia;
using namespace brevandia::import;
using Kind = AccessReadFailure::Kind;

// Lets QtTest hold a Kind in a data column, as readerThatMisbehaves_data does, and hand it back
// through QFETCH. The macro specialises a Qt template, so it has to stand outside any namespace
// and before the first use.
Q_DECLARE_METATYPE(brevandia::AccessReadFailure::Kind)

namespace {

// The opening words of the refusal for damage. answerCutAnywhereIsRefused wants them at the very
// start of the message, the other tests anywhere in it.
const QString kDamaged = QStringLiteral("Il file Access è danneggiato o non leggibile");

// A file that cannot be opened comes back as an empty array and not as an error, which is why
// initTestCase checks one sample for emptiness before the tests cut and alter them.
QByteArray sample(const QString& name)
{
    QFile file(brevandia::test::accessSample(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces a file of the same name, so the rows of one test can share a name. The QFile is closed
// when the function returns, so the bytes are on disk before the caller hands the path to another
// process.
QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

// A stand-in reader: a shell script run in place of brevandia-admin.
QString script(const QTemporaryDir& dir, const QString& name, const QByteArray& body)
{
    // The file must be closed before it is run: Linux refuses to execute a file that is still open
    // for writing. The owner's execute bit is what lets it be started like the real program.
    const QString path = written(dir, name, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Every table, column and value of a source, one line each, for comparing two sources.
QStringList contentOf(const TableSource& source)
{
    // The result is a plain list of strings, so QCOMPARE can name the first line that differs. The
    // order of tables, columns and rows counts too.
    QStringList lines;
    for (const QString& table : source.tables()) {
        lines << QStringLiteral("%1 (%2)").arg(table).arg(source.rowCount(table));
        for (const SourceColumn& column : source.columns(table))
            lines << "  " + column.name + ": " + kindName(column.kind);
        source.readRows(table, [&](const SourceRow& row) {
            QStringList values;
            // Brackets keep a NULL apart from a text that looks like one: NULL gives <NULL>, an
            // empty text gives [] and the text "<NULL>" gives [<NULL>].
            for (const SourceValue& value : row)
                values << (value.null ? QStringLiteral("<NULL>") : '[' + value.text + ']');
            lines << "  " + values.join(' ');
        });
    }
    return lines;
}

// The register-shaped source with a table of values that a line-based answer could break.
MemorySource awkwardSource()
{
    // The ordinary register tables stay in, so the awkward table is read between others and a slip
    // in its lines would also shift what follows.
    MemorySource source = test::RegisterSource().source();
    source.addTable("Tab\tella \\ strana", {{"Testo", ColumnKind::Text}, {"N", ColumnKind::Text}});
    // One value holds a tab, a line feed and a CR LF pair, which must not end a field or a row.
    // The other is the two characters backslash and N, a text and not a NULL mark.
    source.addRow("Tab\tella \\ strana", QStringList{"a\tb\nc\r\nd", "\\N"});
    source.addRow("Tab\tella \\ strana", QStringList{"N", QString()});
    source.addRow("Tab\tella \\ strana", QStringList{"", "\\"});
    // Here the second value is four characters, backslash t backslash n. Unescaping it twice would
    // turn it into a real tab and line break.
    source.addRow("Tab\tella \\ strana", QStringList{"普林斯顿 – è", "\\t\\n"});
    // A table without rows must still arrive with its name and its column.
    source.addTable("Vuota", {{"ID", ColumnKind::Integer}});
    return source;
}

// Writes the answer into memory, so the tests can cut it at any byte without starting a process.
QByteArray framesOf(const TableSource& source)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AccessFrames::write(source, buffer);
    return buffer.data();
}

} // namespace

// QtTest calls the private slots in the order of their declaration, and runs a slot ending in
// _data first to fill the rows of the test it is named after. The tests share dir_, so a file name
// used by one is visible to those after it.
class AccessReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answerCarriesEveryValue();
    void answerCutAnywhereIsRefused();
    void soundFileReadsAsInProcess_data();
    void soundFileReadsAsInProcess();
    void importThroughChildAsInProcess();
    void damagedFileIsRefusedInTime_data();
    void damagedFileIsRefusedInTime();
    void readerThatMisbehaves_data();
    void readerThatMisbehaves();
    void childGetsTheLimits();
    void cancelStopsTheReader();
    void adminCommandsFailOnDamagedFile_data();
    void adminCommandsFailOnDamagedFile();

private:
    AccessReadLimits limits(int seconds) const
    {
        AccessReadLimits limits;
        limits.program = QStringLiteral(BREVANDIA_ADMIN);
        limits.seconds = seconds;
        return limits;
    }
    // Removed with all its files when the test object is destroyed.
    QTemporaryDir dir_;
};

void AccessReaderTest::initTestCase()
{
    SKIP_WITHOUT_ACCESS_SAMPLES();
    // Without this check an unreadable sample would give empty files to the damage tests, which
    // would then be refused for the wrong reason.
    QVERIFY(!sample("testAccess2_2000.mdb").isEmpty());
    QVERIFY(QFileInfo(QStringLiteral(BREVANDIA_ADMIN)).isExecutable());
}

// The answer fed in pieces of every size from one byte: the same tables, columns and values,
// tabs, line breaks, backslashes, "N" and NULL kept apart; the register imports alike.
void AccessReaderTest::answerCarriesEveryValue()
{
    const MemorySource source = awkwardSource();
    const QByteArray frames = framesOf(source);
    // With pieces of one byte, every line, escape and multi-byte UTF-8 character is split between
    // two calls of feed. With 4096, many lines arrive in one call.
    for (int piece : {1, 2, 7, 4096}) {
        FramedSource framed;
        for (qsizetype at = 0; at < frames.size(); at += piece)
            framed.feed(frames.mid(at, piece));
        // finish comes before the first look at the tables, since it is the step that can still
        // refuse an answer that lacks its end.
        framed.finish();
        QCOMPARE(contentOf(framed), contentOf(source));
    }
    FramedSource framed;
    framed.feed(framesOf(test::RegisterSource().source()));
    framed.finish();
    // The two imports write to different files in the same folder. The reports are compared with
    // both file names replaced by X, so any other difference fails the test.
    const ImportReport ours = importAccessRegister(framed, dir_.filePath("framed.sqlite"));
    const ImportReport theirs =
        importAccessRegister(test::RegisterSource().source(), dir_.filePath("memory.sqlite"));
    QCOMPARE(ours.text().replace("framed.sqlite", "X"),
             theirs.text().replace("memory.sqlite", "X"));
}

// A reader killed half way leaves its answer cut anywhere: never taken as a shorter one.
void AccessReaderTest::answerCutAnywhereIsRefused()
{
    const QByteArray frames = framesOf(awkwardSource());
    // Starts with no bytes at all and ends one byte short of the whole, so the complete answer is
    // never among the cuts.
    for (qsizetype cut = 0; cut < frames.size(); ++cut) {
        FramedSource framed;
        try {
            framed.feed(frames.left(cut));
            // The refusal may come from feed or from finish, depending on where the cut falls, so
            // both stand inside the try.
            framed.finish();
        } catch (const Failure& failure) {
            QVERIFY2(failure.description().startsWith(kDamaged), qPrintable(failure.description()));
            continue;
        }
        QFAIL(qPrintable(QStringLiteral("an answer cut at byte %1 of %2 was taken")
                             .arg(cut)
                             .arg(frames.size())));
    }
    // A refusal after some rows is a refusal, in the reader's own words.
    FramedSource framed;
    // The added line break ends a line that the cut left open, so the failure line starts a line
    // of its own. The exception must come from feed itself, without waiting for finish.
    QVERIFY_THROWS_EXCEPTION(Failure, framed.feed(frames.left(300) + "\n" +
                                                  AccessFrames::failureLine("Il file è rotto.")));
}

void AccessReaderTest::soundFileReadsAsInProcess_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("types") << "testAccess2_2000.mdb";
    QTest::newRow("queries") << "queryTestV2000.mdb";
}

void AccessReaderTest::soundFileReadsAsInProcess()
{
    QFETCH(QString, file);
    // Both readers get the same copy in dir_, so a difference can only come from the way it is
    // read.
    const QString path = written(dir_, file, sample(file));
    int progressCalls = 0;
    const auto child =
        readAccessInChild(path, limits(30), [&](const QString& table, qint64, qint64) {
            // A failed QVERIFY in a lambda leaves only the lambda. The failure is still recorded,
            // and the test goes on to the comparisons below.
            QVERIFY(!table.isEmpty());
            ++progressCalls;
        });
    const MdbSource inProcess(path);
    QCOMPARE(contentOf(*child), contentOf(inProcess));
    QVERIFY(progressCalls >= 1);
}

// The sample files hold no register: through the child the import stops with the same words
// as in process, and leaves no file.
void AccessReaderTest::importThroughChildAsInProcess()
{
    const QString path = written(dir_, "vecchio.mdb", sample("testAccess2_2000.mdb"));
    const QString target = dir_.filePath("importato.sqlite");
    QString inProcess;
    try {
        // There is no QFAIL here: if the import succeeded, inProcess would stay empty and the
        // check for "manca la tabella" would fail.
        importAccessFile(path, target);
    } catch (const Failure& failure) {
        inProcess = failure.description();
    }
    QVERIFY(inProcess.contains("manca la tabella"));
    try {
        importAccessInChild(path, target, {}, {}, {}, limits(30));
        QFAIL("imported");
    } catch (const AccessReadFailure& failure) {
        QFAIL(qPrintable(failure.description()));
    } catch (const Failure& failure) {
        QCOMPARE(failure.description(), inProcess);
    }
    QVERIFY(!QFileInfo::exists(target));
    // Hidden files are listed too, and the stars match anything around the name, so a leftover
    // such as importato.sqlite-journal would also be found.
    QCOMPARE(QDir(dir_.path()).entryList({"*importato*"}, QDir::Files | QDir::Hidden),
             QStringList());
}

void AccessReaderTest::damagedFileIsRefusedInTime_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    const QByteArray sound = sample("testAccess2_2000.mdb");
    // The fixed seed gives the same garbage on every run. The rows draw from one generator in
    // turn, so a new garbage row put before another changes the bytes of those after it.
    QRandomGenerator random(24);
    const auto garbage = [&](qsizetype size) {
        QByteArray bytes(size, '\0');
        for (char& c : bytes)
            c = char(random.bounded(256));
        return bytes;
    };
    QTest::newRow("truncated") << sound.left(sound.size() / 3) << 10 << kDamaged;
    // Cut here, libmdb loops for ever, writing megabytes of warnings a second.
    QTest::newRow("truncated where libmdb loops")
        << sample("queryTestV2000.mdb").left(93593) << 3 << "entro 3 secondi";
    // Page 2 is the table definition of the catalog (MSysObjects).
    QByteArray catalog = sound;
    // Overwrites bytes 8200 to 12287, that is page 2 without its first 8 bytes. The file keeps its
    // length and its sound header, so the damage is met only when the catalog is read.
    catalog.replace(2 * 4096 + 8, 4096 - 8, garbage(4096 - 8));
    QTest::newRow("catalog page garbage") << catalog << 10 << kDamaged;
    // Has no Access header at all, hence the other message: the file is not called damaged but not
    // an Access register.
    QTest::newRow("random garbage") << garbage(64 * 1024) << 10 << "non è un registro Access";
    QTest::newRow("Access header, garbage after")
        << sound.left(4096) + garbage(60 * 1024) << 10 << kDamaged;
}

void AccessReaderTest::damagedFileIsRefusedInTime()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    const QString path = written(dir_, "danneggiato.mdb", bytes);
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        readAccessInChild(path, limits(seconds));
        QFAIL("a damaged file was read");
    } catch (const AccessReadFailure& failure) {
        // In the row where libmdb loops, the text must also name the limit that was set, 3
        // seconds.
        QVERIFY2(failure.description().contains(expected), qPrintable(failure.description()));
        // Which of the three it is depends on how libmdb meets the damage. NoReader or Cancelled
        // would mean that the file was never really tried.
        QVERIFY2(failure.kind() == Kind::Refused || failure.kind() == Kind::TimedOut ||
                     failure.kind() == Kind::Crashed,
                 qPrintable(failure.description()));
    }
    // Leaves 3 seconds over the limit for starting and ending the child: a limit of 10 seconds
    // must be over within 13.
    QVERIFY(elapsed.elapsed() < (seconds + 3) * 1000);
}

void AccessReaderTest::readerThatMisbehaves_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("expected");
    // With exec the sleep takes the place of the shell, so ending the child ends the sleep. As a
    // child of the shell it could live on and hold the output pipe open.
    QTest::newRow("hangs") << QByteArray("exec sleep 60") << Kind::TimedOut << "entro 2 secondi";
    // The first line of a valid answer is sent before the signal, so a good beginning must not
    // hide the crash.
    QTest::newRow("crashes") << QByteArray("printf 'BREVANDIA-ACCESS 1\\n'; kill -SEGV $$")
                             << Kind::Crashed << "in modo anomalo";
    QTest::newRow("stops half way")
        << QByteArray("printf 'BREVANDIA-ACCESS 1\\nT 2\\tTabella\\nC t\\tNome\\nR uno\\n'")
        << Kind::Crashed << "prima della fine";
    QTest::newRow("refuses after rows")
        << QByteArray("printf 'BREVANDIA-ACCESS 1\\nT 2\\tTabella\\nC t\\tNome\\nR uno\\n"
                      "F La tabella \\\\\\\\ non va.\\n'; exit 1")
        << Kind::Refused << "La tabella \\ non va.";
    QTest::newRow("answers garbage")
        << QByteArray("head -c 5000 /dev/urandom") << Kind::Refused << "risposta non valida";
    // The empty body is a mark for the test, which then names a program that does not exist
    // instead of writing a script.
    QTest::newRow("not found") << QByteArray() << Kind::NoReader << "non si può avviare";
}

void AccessReaderTest::readerThatMisbehaves()
{
    QFETCH(QByteArray, body);
    QFETCH(Kind, kind);
    QFETCH(QString, expected);
    // The local variable hides the method of the same name, so the method has to be called through
    // this.
    AccessReadLimits limits = this->limits(2);
    // The script takes the name of its row, so each row has a file of its own. The names contain
    // spaces, which the start of the program must cope with.
    limits.program =
        body.isEmpty() ? dir_.filePath("nessuno") : script(dir_, QTest::currentDataTag(), body);
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        // x.mdb is never created. The scripts ignore their arguments, so the outcome depends on
        // the reader's behaviour alone.
        readAccessInChild(dir_.filePath("x.mdb"), limits);
        QFAIL("read");
    } catch (const AccessReadFailure& failure) {
        QVERIFY2(failure.description().contains(expected), qPrintable(failure.description()));
        QCOMPARE(failure.kind(), kind);
    }
    QVERIFY(elapsed.elapsed() < 5000);
}

// The limits reach the child (its memory and CPU time), and megabytes of warnings on stderr
// neither block it nor are kept whole.
void AccessReaderTest::childGetsTheLimits()
{
    AccessReadLimits limits = this->limits(7);
    // 700 MiB, or 734003200 bytes. The shell's ulimit -v counts in units of 1024 bytes and so
    // prints 716800.
    limits.memoryBytes = qint64(700) << 20;
    // The script writes 5 million letters to stderr before its answer. If nobody emptied that
    // pipe, the script would block there and never reach the printf. The limits it runs under
    // travel back as the name of a table.
    limits.program = script(dir_, "limits",
                            "head -c 5000000 /dev/zero | tr '\\0' w >&2\n"
                            "printf 'BREVANDIA-ACCESS 1\\nT 0\\t%s %s\\nE 1\\n' \"$(ulimit -v)\" "
                            "\"$(ulimit -t)\"");
    QString diagnostics;
    const auto source = readAccessInChild(dir_.filePath("x.mdb"), limits, {}, {}, &diagnostics);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves far more address space than such a limit allows, so in this build
    // the child is expected to run without one. The CPU limit stays.
    QCOMPARE(source->tables(), QStringList{"unlimited 9"});
#else
    // The second number is the CPU time in seconds, 2 more than the 7 seconds allowed for the
    // whole read.
    QCOMPARE(source->tables(), QStringList{"716800 9"});
#endif
    // Of the 5000000 letters exactly 65536 are kept. They are ASCII, so characters and bytes count
    // the same.
    QCOMPARE(diagnostics.size(), 64 * 1024);
}

// Annulla (the window's cancel) ends a reader that would hang, within a moment.
void AccessReaderTest::cancelStopsTheReader()
{
    // The limit of 30 seconds is far beyond the time checked at the end, so only the cancel can
    // end the read soon enough.
    AccessReadLimits limits = this->limits(30);
    limits.program =
        script(dir_, "hangs", "printf 'BREVANDIA-ACCESS 1\\nT 1\\tT\\n'; exec sleep 60");
    QElapsedTimer elapsed;
    elapsed.start();
    QStringList seen;
    try {
        readAccessInChild(
            dir_.filePath("x.mdb"), limits,
            [&](const QString& table, qint64 done, qint64 total) {
                seen << QStringLiteral("%1 %2/%3").arg(table).arg(done).arg(total);
            },
            [&] { return elapsed.elapsed() > 500; });
        // The cancel callback starts to answer true after half a second, which leaves the script
        // time to send its table line first.
        QFAIL("read");
    } catch (const AccessReadFailure& failure) {
        QCOMPARE(failure.kind(), Kind::Cancelled);
        QCOMPARE(failure.description(),
                 QStringLiteral("Importazione annullata: nulla è stato importato."));
    }
    // Progress is reported once, when the table is announced with 0 of its 1 rows. The row itself
    // never comes.
    QCOMPARE(seen, QStringList{"T 0/1"});
    QVERIFY(elapsed.elapsed() < 3000);
}

void AccessReaderTest::adminCommandsFailOnDamagedFile_data()
{
    QTest::addColumn<QStringList>("args");
    const QByteArray sound = sample("testAccess2_2000.mdb");
    // Written once, while the rows are being built, and shared by the three commands, which run
    // later on the same path.
    const QString truncated = written(dir_, "troncato.mdb", sound.left(sound.size() / 3));
    QTest::newRow("dump") << QStringList{"dump", "--mdb", truncated};
    QTest::newRow("dump table") << QStringList{"dump", "--mdb", truncated, "--table", "Table1"};
    QTest::newRow("import") << QStringList{"import", "--mdb", truncated, "--to",
                                           dir_.filePath("nuovo.sqlite")};
}

// libmdb's read errors are a failure with an Italian message, never a partial answer.
void AccessReaderTest::adminCommandsFailOnDamagedFile()
{
    QFETCH(QStringList, args);
    QProcess admin;
    admin.start(QStringLiteral(BREVANDIA_ADMIN), args);
    QVERIFY(admin.waitForFinished(60000));
    const QString output = QString::fromUtf8(admin.readAllStandardOutput());
    const QString errors = QString::fromUtf8(admin.readAllStandardError());
    // The exit code is what a calling script sees, so a damaged file must not end in 0 even if
    // part of it could be read.
    QCOMPARE(admin.exitCode(), 1);
    QVERIFY2(errors.contains(kDamaged), qPrintable(errors));
    // Neither a table name nor a row count may reach stdout. In the "dump table" row, Table1 is
    // also an argument, so the command must not echo it there either.
    QVERIFY2(!output.contains("Table1") && !output.contains("righe"), qPrintable(output));
    QVERIFY(!QFileInfo::exists(dir_.filePath("nuovo.sqlite")));
}

// No window or display is needed, so the tests run under a QCoreApplication, which the child
// processes and their events do require.
QTEST_GUILESS_MAIN(AccessReaderTest)
#include "AccessReaderTest.moc"
