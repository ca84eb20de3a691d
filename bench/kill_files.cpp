// Cuts off the program's writes of whole files at random moments and checks what a user then
// finds under each file's own name. For each kind of write a worker process repeats it until
// the driver SIGKILLs it after a random delay; the driver then checks the folder: every file
// under its final name whole (the old one or the new one), temporaries allowed. After the kills
// one uncut write must leave no temporary behind. Prints, per kind, the kills, the kills that
// found a write in flight (a temporary file left), the violations; exits 1 on any violation.
//   kill_files [KILLS_PER_KIND] [SEED] [KIND]      (default 100 kills of every kind)
#include "kill_writes_ops.h"

#include "config/Backup.h"
#include "config/Cini.h"
#include "config/Restore.h"
#include "data/register/RegisterCheck.h"
#include "data/engine/RegisterConnection.h"
#include "data/register/RegisterCopy.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/RegisterLock.h"
#include "data/engine/Snapshot.h"
#include "export/ExportFiles.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace brevandia;

namespace {

// Longer than a program lets an empty register lock stand before it takes it over.
constexpr unsigned long kEmptyLockWaitSeconds = 12;

const QString kWorker = QStringLiteral("--worker");

// The files every kind reads, made once: `base`/fixture.
struct Fixture
{
    QString folder;
    QString at(const QString& name) const { return QDir(folder).filePath(name); }
    QString source() const { return at(QStringLiteral("registro.sqlite")); }
    QString pictures() const { return at(QStringLiteral("images")); }
    QString copy(bool second) const
    {
        return at(second ? QStringLiteral("B/registro.sqlite") : QStringLiteral("A/registro.sqlite"));
    }
    QString exported(bool second) const
    {
        return at(second ? QStringLiteral("esportaB") : QStringLiteral("esportaA"));
    }
    QString ini(bool second) const
    {
        return at(second ? QStringLiteral("aggB.ini") : QStringLiteral("aggA.ini"));
    }
    QString empty() const { return at(QStringLiteral("vuoto.sqlite")); }
};

// What one check found: problems (violations) and the temporaries left beside the files.
struct Findings
{
    QStringList problems;
    QStringList leftovers;
};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows of every register table, order aside: two registers with the same rows agree.
QByteArray rowsDigest(const QSqlDatabase& db)
{
    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                    "name NOT LIKE 'sqlite_%' ORDER BY name")))
        throw Failure(tables.lastError().text());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery rows(db);
        // A restore adds its own journal row to the copy's journal: a register restored from a
        // copy holds the copy's rows and that one more.
        const QString restores = table == QLatin1String("TabellaStorico")
                                     ? QStringLiteral(" WHERE Azione <> 'Ripristino'")
                                     : QString();
        if (!rows.exec(QStringLiteral("SELECT * FROM \"%1\"%2").arg(table, restores)))
            throw Failure(rows.lastError().text());
        QStringList all;
        while (rows.next()) {
            QStringList values;
            for (int i = 0; i < rows.record().count(); ++i)
                values << rows.value(i).toString();
            all << values.join(QChar(0x1f));
        }
        all.sort();
        hash.addData((table + QChar('\n') + all.join(QChar('\n'))).toUtf8());
    }
    return hash.result();
}

// Opens a register file on a private copy (a copy must not be changed by its check): the
// program's check, and the digest of its rows. Each problem begins with the file.
QByteArray checkRegister(const QString& path, const QString& scratch, QStringList& problems)
{
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    if (!QFile::copy(path, scratch)) {
        problems << QStringLiteral("%1: cannot be read").arg(path);
        return {};
    }
    QFile::setPermissions(scratch, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        const auto connection = RegisterConnection::open(scratch);
        for (const QString& problem : registerProblems(connection->database()))
            problems << QStringLiteral("%1: %2").arg(path, problem);
        return rowsDigest(connection->database());
    } catch (const Failure& failure) {
        problems << QStringLiteral("%1: %2").arg(path, failure.description());
        return {};
    }
}

QByteArray digestOf(const QString& path)
{
    const auto connection = RegisterConnection::open(path);
    return rowsDigest(connection->database());
}

// Every file under `folder`, relative to it.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Each kind: its write (one round; `round` alternates old and new contents) and its check of
// the folder `work` after a kill. Both get the fixture; the check also a scratch file.
struct Context
{
    Fixture fixture;
    QString work;
    QString scratch;
    QSet<QString> checked; // files that never change once under their name, checked already
};

// The rows of the fixture's registers ("source", "A", "B", "empty"), known to the driver.
QHash<QString, QByteArray> digests;

// --- backup: backupInto a folder of the source register and its pictures ---------------------

QString backupFolder(const Context& c) { return QDir(c.work).filePath(QStringLiteral("copie")); }

void writeBackup(Context& c, QRandomGenerator& random, int round)
{
    // Half of the pictures go, so that each round copies some again.
    const QString pictures = QDir(backupFolder(c)).filePath(QStringLiteral("images"));
    for (const QString& picture : filesUnder(pictures))
        if (random.bounded(2) == 0)
            QFile::remove(QDir(pictures).filePath(picture));
    backupInto(backupFolder(c), {c.fixture.source(), c.fixture.pictures(), {}},
               QDate(2026, 3, 1 + round % 2));
}

Findings checkBackup(Context& c)
{
    Findings found;
    const QRegularExpression copyName(
        QStringLiteral("^BackupRendicontazione al \\d{2}-\\d{2}-\\d{4}\\.sqlite$"));
    int copies = 0;
    for (const QString& name : filesUnder(backupFolder(c))) {
        const QString path = QDir(backupFolder(c)).filePath(name);
        if (copyName.match(name).hasMatch()) {
            ++copies;
            if (checkRegister(path, c.scratch, found.problems) != digests[QStringLiteral("source")])
                found.problems << QStringLiteral("%1: not the source register's rows").arg(path);
        } else if (name.startsWith(QStringLiteral("images/")) &&
                   QFile::exists(QDir(c.fixture.pictures()).filePath(name.mid(7)))) {
            if (bytesOf(path) != bytesOf(QDir(c.fixture.pictures()).filePath(name.mid(7))))
                found.problems << QStringLiteral("%1: not the source picture's bytes").arg(path);
        } else {
            found.leftovers << name;
        }
    }
    // The older copy goes only once the new one is in place.
    if (copies == 0)
        found.problems << QStringLiteral("no register copy left in %1").arg(backupFolder(c));
    return found;
}

// --- restore: restoreRegister from copy A or copy B, alternately ------------------------------

QString restored(const Context& c) { return QDir(c.work).filePath(QStringLiteral("registro.sqlite")); }

void writeRestore(Context& c, QRandomGenerator&, int round)
{
    if (!QFile::exists(restored(c)))
        QFile::copy(c.fixture.copy(false), restored(c));
    const auto lock = RegisterLock::take(restored(c)); // as brevandia-admin restore does
    restoreRegister(c.fixture.copy(round % 2 == 1),
                    {restored(c), QDir(c.work).filePath(QStringLiteral("images")), {}},
                    QDate(2026, 3, 1));
}

Findings checkRestore(Context& c)
{
    Findings found;
    const QList<QByteArray> either{digests[QStringLiteral("A")], digests[QStringLiteral("B")]};
    try {
        // The register as the program finds it when it starts: the super-journals no journal
        // needs any more go, and SQLite rolls back what was cut off.
        removeStaleSuperJournals(restored(c));
        const auto connection = RegisterConnection::open(restored(c));
        found.problems << registerProblems(connection->database());
        if (!either.contains(rowsDigest(connection->database())))
            found.problems << QStringLiteral("the register holds neither copy's rows");
    } catch (const Failure& failure) {
        found.problems << failure.description();
    }
    const QRegularExpression keptName(QStringLiteral(
        "^registro prima del ripristino \\d{2}-\\d{2}-\\d{4}( \\(\\d+\\))?\\.sqlite$"));
    for (const QString& name : filesUnder(c.work)) {
        const QString path = QDir(c.work).filePath(name);
        // The lock file and QLockFile's own files for taking over a stale one are no writes.
        if (name == QStringLiteral("registro.sqlite") ||
            name.startsWith(QStringLiteral("registro.sqlite.lock")))
            continue;
        if (!keptName.match(name).hasMatch()) {
            found.leftovers << name;
        } else if (!c.checked.contains(name)) {
            c.checked << name; // a kept register is never written again
            if (!either.contains(checkRegister(path, c.scratch, found.problems)))
                found.problems << QStringLiteral("%1: holds neither copy's rows").arg(path);
        }
    }
    return found;
}

// --- settings: agg.ini saved as the configuration window saves it -----------------------------

QList<std::pair<QString, QString>> settingsTexts(bool second)
{
    const QString mark = second ? QStringLiteral("secondo") : QStringLiteral("primo");
    QList<std::pair<QString, QString>> values;
    for (int i = 1; i <= 5; ++i)
        values.append({QStringLiteral("destinatario%1").arg(i),
                       QStringLiteral("Al Sindaco del Comune di Valdisole, ufficio %1 (%2) — "
                                      "protezione civile, città e frazioni")
                           .arg(i)
                           .arg(mark)});
    values.append({QStringLiteral("luogo"), QStringLiteral("Valdisole %1, località Perà").arg(mark)});
    return values;
}

void saveSettings(const QString& path, bool second)
{
    Cini ini;
    ini.setFileName(path);
    ini.setApplicationKey(QStringLiteral("rendiconto"));
    ini.SetTexts(settingsTexts(second));
}

QString iniPath(const Context& c) { return QDir(c.work).filePath(QStringLiteral("agg.ini")); }

void writeSettings(Context& c, QRandomGenerator&, int round)
{
    saveSettings(iniPath(c), round % 2 == 1);
}

Findings checkSettings(Context& c)
{
    Findings found;
    const QByteArray now = bytesOf(iniPath(c));
    if (now != bytesOf(c.fixture.ini(false)) && now != bytesOf(c.fixture.ini(true))) {
        QStringList keys;
        Cini ini;
        ini.setFileName(iniPath(c));
        ini.setApplicationKey(QStringLiteral("rendiconto"));
        for (const auto& [key, value] : settingsTexts(false))
            keys << QStringLiteral("%1=%2").arg(key, ini.GetText(key).value_or(QStringLiteral("(assente)")));
        found.problems << QStringLiteral("agg.ini is neither the old nor the new text: ") +
                              keys.join(QStringLiteral("; "));
    }
    for (const QString& name : filesUnder(c.work))
        if (name != QStringLiteral("agg.ini"))
            found.leftovers << name;
    return found;
}

// --- export: the year's files as brevandia-admin export writes them ---------------------------

QString exportFolder(const Context& c) { return QDir(c.work).filePath(QStringLiteral("esporta")); }

void exportYear(const QString& source, const QString& folder, bool second)
{
    const auto connection = RegisterConnection::open(source);
    const QString year = second ? QStringLiteral("2026") : QStringLiteral("2025");
    exportRange(connection->database(), PeriodRange::wholeYear(year), folder, QStringLiteral("Registro"));
}

void writeExport(Context& c, QRandomGenerator&, int round)
{
    exportYear(c.fixture.source(), exportFolder(c), round % 2 == 1);
}

Findings checkExport(Context& c)
{
    Findings found;
    const QStringList names = filesUnder(c.fixture.exported(false));
    for (const QString& name : filesUnder(exportFolder(c))) {
        if (!names.contains(name)) {
            found.leftovers << name;
            continue;
        }
        const QByteArray now = bytesOf(QDir(exportFolder(c)).filePath(name));
        if (now != bytesOf(QDir(c.fixture.exported(false)).filePath(name)) &&
            now != bytesOf(QDir(c.fixture.exported(true)).filePath(name)))
            found.problems << QStringLiteral("%1: neither the old nor the new file (%2 bytes)")
                                  .arg(name)
                                  .arg(now.size());
    }
    return found;
}

// --- copy and create: a new register file, removed again before the next round ---------------

QString newRegister(const Context& c) { return QDir(c.work).filePath(QStringLiteral("nuovo.sqlite")); }

void writeCopy(Context& c, QRandomGenerator&, int)
{
    QFile::remove(newRegister(c));
    copyRegister(RegisterAddress::sqlite(c.fixture.source()), RegisterAddress::sqlite(newRegister(c)));
}

void writeCreate(Context& c, QRandomGenerator&, int)
{
    QFile::remove(newRegister(c));
    createRegister(newRegister(c));
}

Findings checkNewRegister(Context& c, const QByteArray& expected)
{
    Findings found;
    for (const QString& name : filesUnder(c.work)) {
        const QString path = QDir(c.work).filePath(name);
        if (name != QStringLiteral("nuovo.sqlite"))
            found.leftovers << name;
        else if (checkRegister(path, c.scratch, found.problems) != expected)
            found.problems << QStringLiteral("%1: not the expected rows").arg(path);
    }
    return found;
}

Findings checkCopy(Context& c) { return checkNewRegister(c, digests[QStringLiteral("source")]); }
Findings checkCreate(Context& c) { return checkNewRegister(c, digests[QStringLiteral("empty")]); }

struct Kind
{
    const char* name;
    void (*write)(Context&, QRandomGenerator&, int);
    Findings (*check)(Context&);
};

const Kind kKinds[] = {
    {"backup", writeBackup, checkBackup},       {"restore", writeRestore, checkRestore},
    {"settings", writeSettings, checkSettings}, {"export", writeExport, checkExport},
    {"copy", writeCopy, checkCopy},             {"create", writeCreate, checkCreate},
};

const Kind* kindNamed(const QString& name)
{
    for (const Kind& kind : kKinds)
        if (name == QLatin1String(kind.name))
            return &kind;
    return nullptr;
}

// The register, its pictures, two copies with different rows, the reference exports and
// settings files, an empty register.
void makeFixture(const Fixture& f, QRandomGenerator& random)
{
    QDir().mkpath(f.pictures());
    QDir().mkpath(f.at(QStringLiteral("A")));
    QDir().mkpath(f.at(QStringLiteral("B")));
    createRegister(f.source());
    {
        const auto connection = RegisterConnection::open(f.source());
        killwrites::seed(connection->database());
    }
    writeSnapshot(f.source(), f.copy(false));
    {
        const auto connection = RegisterConnection::open(f.source());
        for (int i = 0; i < 40; ++i) {
            try {
                killwrites::writeOnce(connection->database(), random);
            } catch (const Failure&) {
            }
        }
    }
    {
        // Copy B some megabytes larger than A: a restore writes its pages long enough for kills
        // to fall among them, and the register grows or shrinks with each restore.
        const auto connection = RegisterConnection::open(f.source());
        QSqlQuery fill(connection->database());
        if (!fill.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) "
                "SELECT p.AnnoRIA, p.TrimID, printf('K-%0400d', i) FROM n, "
                "(SELECT AnnoRIA, TrimID FROM TabellaRIA LIMIT 1) AS p")))
            throw Failure(QStringLiteral("cannot fill the register"));
    }
    writeSnapshot(f.source(), f.copy(true));
    for (int i = 0; i < 12; ++i) {
        QByteArray bytes(64 * 1024 + int(random.bounded(256 * 1024)), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random.bounded(256));
        QFile picture(QDir(f.pictures()).filePath(QStringLiteral("foto%1.jpg").arg(i)));
        if (!picture.open(QIODevice::WriteOnly) || picture.write(bytes) != bytes.size())
            throw Failure(QStringLiteral("cannot write %1").arg(picture.fileName()));
    }
    exportYear(f.source(), f.exported(false), false);
    exportYear(f.source(), f.exported(true), true);
    saveSettings(f.ini(false), false);
    QFile::copy(f.ini(false), f.ini(true));
    saveSettings(f.ini(true), true);
    createRegister(f.empty());

    digests[QStringLiteral("source")] = digestOf(f.source());
    digests[QStringLiteral("A")] = digestOf(f.copy(false));
    digests[QStringLiteral("B")] = digestOf(f.copy(true));
    digests[QStringLiteral("empty")] = digestOf(f.empty());
    if (digests[QStringLiteral("A")] == digests[QStringLiteral("B")])
        throw Failure(QStringLiteral("the two copies hold the same rows"));
}

// Repeats the kind's write until killed; says "pronto" before the first. A refused write is
// told on stderr ("rifiutata: ...") and the next round goes on.
int work(const Kind& kind, const QString& base, const QString& folder, quint32 seed)
{
    Context c{{QDir(base).filePath(QStringLiteral("fixture"))}, folder, {}, {}};
    QRandomGenerator random(seed);
    std::fputs("pronto\n", stdout);
    std::fflush(stdout);
    for (int round = int(random.bounded(2));; ++round) {
        try {
            kind.write(c, random, round);
        } catch (const Failure& failure) {
            std::fprintf(stderr, "rifiutata: %s\n", qPrintable(failure.description()));
            std::fflush(stderr);
        }
    }
}

// The empty register locks (and Qt's empty remove-locks) under `folder`: what a worker killed
// as it made its lock leaves.
QStringList emptyLocksIn(const QString& folder)
{
    QDirIterator locks(folder, {QStringLiteral("*.lock"), QStringLiteral("*.rmlock")},
                       QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList empty;
    while (locks.hasNext())
        if (const QString lock = locks.next(); QFileInfo(lock).size() == 0)
            empty << lock;
    return empty;
}

// One worker, killed after `delay` microseconds of writing; its refusals appended to `refused`.
bool killOne(const QStringList& args, int delay, QStringList& refused)
{
    QProcess worker;
    worker.start(QCoreApplication::applicationFilePath(), args);
    if (!worker.waitForStarted(10000) || !worker.waitForReadyRead(10000))
        return false;
    QThread::usleep(delay);
    worker.kill(); // SIGKILL: nothing of the worker runs after it
    worker.waitForFinished(10000);
    for (const QString& line : QString::fromUtf8(worker.readAllStandardError()).split(QChar('\n')))
        if (line.startsWith(QStringLiteral("rifiutata: ")))
            refused << line;
    return true;
}

void report(QTextStream& out, const QString& when, const QStringList& problems)
{
    out << "  " << when << ":" << Qt::endl;
    for (const QString& problem : problems.mid(0, 5))
        out << "    " << problem << Qt::endl;
}

// Kills, checks and the final uncut round of one kind; returns the violations.
int runKind(const Kind& kind, const QString& base, int kills, QRandomGenerator& random,
            QTextStream& out)
{
    Context c{{QDir(base).filePath(QStringLiteral("fixture"))},
              QDir(base).filePath(QLatin1String(kind.name)),
              QDir(base).filePath(QStringLiteral("scratch.sqlite")),
              {}};
    QDir().mkpath(c.work);
    out << kind.name << ":" << Qt::endl;
    // The first round, uncut, makes the old files and tells how long a round takes.
    QElapsedTimer timer;
    timer.start();
    try {
        kind.write(c, random, 0);
    } catch (const Failure& failure) {
        report(out, QStringLiteral("first round failed"), {failure.description()});
        return 1;
    }
    const int span = std::max(2000, int(timer.nsecsElapsed() / 1000) * 2);

    int done = 0, inFlight = 0, violations = 0;
    QStringList refused;
    for (int i = 0; i < kills; ++i) {
        const QStringList args{kWorker, QLatin1String(kind.name), base, c.work,
                               QString::number(random.generate())};
        // Worker start-up aside, the kill falls anywhere in the first two rounds or so.
        if (!killOne(args, int(random.bounded(span)), refused)) {
            out << "  the worker did not start" << Qt::endl;
            return violations + 1;
        }
        ++done;
        // A worker killed as it made its register lock leaves the lock empty, which every later
        // start is refused over for seconds: the next kills would fall on refusals, not writes.
        // No worker lives now, so such a lock is surely stale. The uncut round below still
        // meets one as a person would.
        if (i + 1 < kills)
            for (const QString& lock : emptyLocksIn(c.work))
                QFile::remove(lock);
        const Findings found = kind.check(c);
        if (!found.leftovers.isEmpty())
            ++inFlight;
        if (!found.problems.isEmpty()) {
            ++violations;
            report(out, QStringLiteral("kill %1 (left: %2)")
                            .arg(done)
                            .arg(found.leftovers.join(QStringLiteral(", "))),
                   found.problems);
        }
    }
    // A worker killed as it made its register lock leaves it empty; a program takes such a lock
    // over only once no live one could still be writing it (a start meanwhile is refused and
    // told to retry): the uncut round waits as a person would.
    if (!emptyLocksIn(c.work).isEmpty())
        QThread::sleep(kEmptyLockWaitSeconds);
    // An uncut round after the kills: whole files and nothing else.
    try {
        kind.write(c, random, 1);
        const Findings found = kind.check(c);
        QStringList problems = found.problems;
        for (const QString& left : found.leftovers)
            problems << QStringLiteral("left after an uncut round: ") + left;
        if (!problems.isEmpty()) {
            ++violations;
            report(out, QStringLiteral("after the uncut round"), problems);
        }
    } catch (const Failure& failure) {
        ++violations;
        QStringList said{failure.description()};
        QDirIterator held(c.work, {QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (held.hasNext()) {
            QFile lock(held.next());
            lock.open(QIODevice::ReadOnly);
            said << QStringLiteral("%1 holds: %2")
                        .arg(lock.fileName(), QString::fromUtf8(lock.readAll()).simplified());
        }
        report(out, QStringLiteral("the uncut round failed"), said);
    }
    out << "  kills done: " << done << Qt::endl
        << "  kills with a write in flight (temporary file seen): " << inFlight << Qt::endl
        << "  rounds refused in the workers: " << refused.size() << Qt::endl;
    refused.removeDuplicates();
    for (const QString& line : refused.mid(0, 3))
        out << "    " << line << Qt::endl;
    out << "  violations: " << violations << Qt::endl;
    return violations;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == kWorker) {
        const Kind* kind = kindNamed(args.value(1));
        return kind ? work(*kind, args.value(2), args.value(3), args.value(4).toUInt()) : 2;
    }

    const int kills = args.value(0, QStringLiteral("100")).toInt();
    const quint32 seed = args.size() > 1 ? args[1].toUInt() : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QTemporaryDir dir;
    QTextStream out(stdout);
    try {
        makeFixture({QDir(dir.path()).filePath(QStringLiteral("fixture"))}, random);
    } catch (const Failure& failure) {
        QTextStream(stderr) << failure.description() << Qt::endl;
        return 2;
    }
    out << "kill_files: " << kills << " kills per kind, seed " << seed << Qt::endl;
    int violations = 0;
    for (const Kind& kind : kKinds)
        if (args.size() < 3 || args[2] == QLatin1String(kind.name))
            violations += runKind(kind, dir.path(), kills, random, out);
    out << "violations in all: " << violations << Qt::endl;
    return violations == 0 ? 0 : 1;
}
