// What a user waits for on registers of 1x (4,500 volunteers' rows), 100x (200,000) and 1000x
// (2,000,000) history, in one run: the quarterly window's actions, the details window, Cerca,
// Riepiloghi, the statement (CPU time, to rule out the rest of a shared machine, and wall
// time; each as a ratio to 1x), backup and restore beside `cp` + `sync` of the same file,
// export of one year beside sqlite3 writing the same CSVs (through export_bench, with its
// peak memory), and start-up to the menu beside an empty Qt window. Each figure stands beside
// its goal, with whether it is met.
//
// Usage: history_bench [--sizes 1,100,1000] [--folder DIR] [--runs N]
//                      [--only windows,copies,export,startup]
// --only runs the parts named (all of them when not given); start-up alone takes seconds.
// The windows run on the offscreen platform unless QT_QPA_PLATFORM says otherwise; start-up is
// measured on the offscreen platform and on the X display DISPLAY names, if any (Xvfb :99 and
// DISPLAY=:99, say). The registers are generated once into DIR (a temporary folder when none
// is given) and reused by the next run on the same DIR.
#include "QuarterSession.h"

#include "config/Backup.h"
#include "config/Restore.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <vector>

using namespace brevandia;
using namespace brevandia::bench;

namespace {

const QDate kToday(2026, 12, 16);

struct Times
{
    double wallMs = 0;
    double cpuMs = 0;
};

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

Times timed(const std::function<void()>& work)
{
    QElapsedTimer wall;
    const double cpu = processCpuMs();
    wall.start();
    work();
    return {double(wall.nsecsElapsed()) / 1e6, processCpuMs() - cpu};
}

// The runs of one action on one register.
struct Runs
{
    QList<double> wall, cpu;
    void add(Times t)
    {
        wall << t.wallMs;
        cpu << t.cpuMs;
    }
    Times median() const { return {bench::median(wall), bench::median(cpu)}; }
};

// One history size: its name ("100x"), the share of the quarter bench's full history it holds,
// and the rows export_bench writes in its one year.
struct Size
{
    int times;
    double scale;
    int exportRows;
    QString name() const { return QStringLiteral("%1x").arg(times); }
};

std::optional<Size> sizeOf(int times)
{
    // The quarter bench's history is 200,000 rows; the measured quarter adds 2,400 at every size.
    switch (times) {
    case 1: return Size{1, 0.01, 4500};
    case 100: return Size{100, 1.0, 200000};
    case 1000: return Size{1000, 10.0, 2000000};
    default: return std::nullopt;
    }
}

// The register of `size`, generated under a temporary name and renamed once whole.
QString historyRegister(const QString& folder, const Size& size)
{
    const QString path = QDir(folder).filePath(QStringLiteral("historia-%1.sqlite").arg(size.name()));
    if (QFileInfo::exists(path))
        return path;
    const QString partial = path + QStringLiteral(".parziale");
    QFile::remove(partial);
    createRegister(partial);
    QElapsedTimer timer;
    timer.start();
    {
        const auto connection = RegisterConnection::open(partial);
        fillRegister(connection->database(), size.scale);
    }
    if (!QFile::rename(partial, path))
        qFatal("cannot rename %s", qPrintable(partial));
    out << QStringLiteral("generated %1 in %2 s, %3 MB\n")
               .arg(path)
               .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
               .arg(QFileInfo(path).size() / 1e6, 0, 'f', 1);
    out.flush();
    return path;
}

struct Child
{
    double wallMs = 0;
    double cpuMs = 0;
    long peakKiB = 0;
    int status = -1;
    QByteArray output;
};

// Runs a program as a child and waits for it: wall time, its CPU time and peak memory, its
// exit status and (when asked) its standard output.
Child runChild(const QStringList& command, bool keepOutput = false)
{
    std::vector<QByteArray> args;
    for (const QString& arg : command)
        args.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (keepOutput && pipe(pipeFds) != 0)
        qFatal("pipe");
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        // Kept output holds what the child says on either stream (a failure's reason).
        dup2(keepOutput ? pipeFds[1] : devnull, STDOUT_FILENO);
        dup2(keepOutput ? pipeFds[1] : devnull, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Child child;
    if (keepOutput) {
        ::close(pipeFds[1]);
        char buffer[4096];
        for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            child.output.append(buffer, got);
        ::close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    child.wallMs = double(timer.nsecsElapsed()) / 1e6;
    child.cpuMs = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                  (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
    child.peakKiB = usage.ru_maxrss;
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return child;
}

double runShell(const QString& script, const QStringList& args)
{
    return timed([&] {
               if (QProcess::execute(QStringLiteral("sh"),
                                     QStringList{QStringLiteral("-c"), script} + args) != 0)
                   throw Failure(QStringLiteral("sh -c %1 non riuscito").arg(script));
           })
        .wallMs;
}

QString met(bool yes)
{
    return yes ? QStringLiteral("met") : QStringLiteral("NOT MET");
}

// The window actions, each a step the user takes, timed on every register in turn.
struct Action
{
    QString name;
    std::function<Times(Session&)> run;
};

QList<Action> windowActions()
{
    const auto plain = [](void (Session::*step)()) {
        return [step](Session& session) { return timed([&] { (session.*step)(); }); };
    };
    return {
        {QStringLiteral("open the quarterly window"), plain(&Session::openWindow)},
        {QStringLiteral("choose a period, lists painted"), plain(&Session::choosePeriodPainted)},
        {QStringLiteral("select a RIA"), plain(&Session::selectRia)},
        {QStringLiteral("statement preview"), plain(&Session::printStatement)},
        {QStringLiteral("name completion typing"),
         [](Session& session) {
             FormDettagliRIA* details = session.showDetails();
             if (!details)
                 qFatal("no details window");
             const Times typing =
                 timed([&] { Session::typeName(*details, QStringLiteral("Volontario 3")); });
             Session::closeDetails(*details);
             return typing;
         }},
        {QStringLiteral("Riepiloghi of one year"),
         [](Session& session) { return timed([&] { session.summaryYear(QStringLiteral("2026")); }); }},
        {QStringLiteral("Cerca of a name"),
         [](Session& session) { return timed([&] { session.search(QStringLiteral("Volontario 5")); }); }},
        {QStringLiteral("open the RIA details window"), plain(&Session::openDetails)},
    };
}

void windowFigures(const QList<Size>& sizes, const QList<QString>& registers, int runs)
{
    // One register open at a time: the statement's data source is one connection a program.
    const QList<Action> actions = windowActions();
    std::vector<std::vector<Runs>> results(size_t(actions.size()), std::vector<Runs>(sizes.size()));
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        Session session(sizes[s].name(), registers[s]);
        session.choosePeriod(); // the measured quarter, chosen once as a user starts
        settle();
        for (qsizetype a = 0; a < actions.size(); ++a) {
            actions[a].run(session); // a first run, not counted: caches warm alike
            for (int r = 0; r < runs; ++r)
                results[size_t(a)][size_t(s)].add(actions[a].run(session));
        }
    }
    out << QStringLiteral("\nWindow actions: median of %1 runs; ratio of CPU time to 1x. Goal: "
                          "within 1.2x at 100x, 1.5x at 1000x.\n")
               .arg(runs);
    out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("action"), -32)
               .arg(QStringLiteral("size"), -6)
               .arg(QStringLiteral("CPU ms"), 9)
               .arg(QStringLiteral("wall ms"), 9)
               .arg(QStringLiteral("ratio"), 7)
               .arg(QStringLiteral("goal"));
    for (qsizetype a = 0; a < actions.size(); ++a) {
        const Times first = results[size_t(a)][0].median();
        for (qsizetype s = 0; s < sizes.size(); ++s) {
            const Times t = results[size_t(a)][size_t(s)].median();
            const double ratio = t.cpuMs / first.cpuMs;
            QString goal;
            if (sizes[s].times == 100)
                goal = QStringLiteral("<= 1.2x: ") + met(ratio <= 1.2);
            else if (sizes[s].times == 1000)
                goal = QStringLiteral("<= 1.5x: ") + met(ratio <= 1.5);
            out << QStringLiteral("%1 %2 %3 %4 %5x %6\n")
                       .arg(s == 0 ? actions[a].name : QString(), -32)
                       .arg(sizes[s].name(), -6)
                       .arg(t.cpuMs, 9, 'f', 2)
                       .arg(t.wallMs, 9, 'f', 2)
                       .arg(ratio, 6, 'f', 2)
                       .arg(goal);
        }
    }
    out.flush();
}

// Backup and restore of a copy of the register, each beside `cp` + `sync` of the same file, in
// interleaved runs (the order alternating, so the page cache favours neither).
void copyFigures(const Size& size, const QString& historyFile, const QString& folder, int runs)
{
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral("lavoro-XXXXXX")));
    const QString path = work.filePath(QStringLiteral("registro.sqlite"));
    const QString pictures = work.filePath(QStringLiteral("images"));
    QDir().mkpath(pictures);
    if (!QFile::copy(historyFile, path))
        qFatal("cannot copy %s", qPrintable(historyFile));
    const QString backupFolder = work.filePath(QStringLiteral("backup"));
    const QString plain = work.filePath(QStringLiteral("cp-copia.sqlite"));
    const QString copyAndSync = QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\"");
    std::vector<double> backups, backupCopies, restores, restoreCopies;
    QString backupCopy;
    for (int i = 0; i < runs; ++i) {
        const auto backup = [&] {
            backups.push_back(timed([&] {
                backupCopy = backupInto(backupFolder, {path, pictures, {}}, kToday);
            }).wallMs);
        };
        const auto copy = [&] {
            QFile::remove(plain);
            backupCopies.push_back(runShell(copyAndSync, {path, plain}));
        };
        i % 2 ? (copy(), backup()) : (backup(), copy());
    }
    for (int i = 0; i < runs; ++i) {
        const auto restore = [&] {
            RestoreOutcome outcome;
            restores.push_back(timed([&] {
                outcome = restoreRegister(backupCopy, {path, pictures, {}}, kToday);
            }).wallMs);
            // Not timed, as cp's earlier copy is removed before cp is: a large file takes its
            // while to go.
            QFile::remove(outcome.keptPath);
        };
        const auto copy = [&] {
            QFile::remove(plain);
            restoreCopies.push_back(runShell(copyAndSync, {backupCopy, plain}));
        };
        i % 2 ? (copy(), restore()) : (restore(), copy());
    }
    const auto middle = [](std::vector<double> values) {
        return bench::median(QList<double>(values.begin(), values.end()));
    };
    const double backup = middle(backups), backupCp = middle(backupCopies);
    const double restore = middle(restores), restoreCp = middle(restoreCopies);
    out << QStringLiteral("%1 %2 MB  backup %3 s, cp+sync %4 s: %5x    restore %6 s, cp+sync "
                          "%7 s: %8x (goal <= 3x: %9)\n")
               .arg(size.name(), -6)
               .arg(QFileInfo(path).size() / 1e6, 7, 'f', 1)
               .arg(backup / 1000, 0, 'f', 3)
               .arg(backupCp / 1000, 0, 'f', 3)
               .arg(backup / backupCp, 0, 'f', 2)
               .arg(restore / 1000, 0, 'f', 3)
               .arg(restoreCp / 1000, 0, 'f', 3)
               .arg(restore / restoreCp, 0, 'f', 2)
               .arg(met(restore / restoreCp <= 3.0));
    out.flush();
}

// export_bench on a register whose one year holds the size's rows: its own lines, then the goal.
void exportFigures(const Size& size)
{
    const Child run = runChild({QStringLiteral(EXPORT_BENCH), QString::number(size.exportRows)}, true);
    const QString text = QString::fromUtf8(run.output);
    out << QStringLiteral("%1 (export_bench %2):\n").arg(size.name(), -6).arg(size.exportRows);
    for (const QString& line : text.split(QChar('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("QStandardPaths:")))
            out << QStringLiteral("       ") << line << "\n";
    if (run.status != 0) {
        out << QStringLiteral("       export_bench failed (%1): no figures at this size\n")
                   .arg(run.status);
        return;
    }
    const QRegularExpression ratio(QStringLiteral("export / sqlite3: x([0-9.]+)"));
    const QRegularExpression peak(QStringLiteral("peak memory ([0-9.]+) MiB"));
    const auto ratioFound = ratio.match(text);
    const auto peakFound = peak.match(text);
    if (ratioFound.hasMatch())
        out << QStringLiteral("       goal export within 3x sqlite3: %1\n")
                   .arg(met(ratioFound.captured(1).toDouble() <= 3.0));
    if (size.times == 1000 && peakFound.hasMatch())
        out << QStringLiteral("       goal peak under 150 MiB at 1000x: %1\n")
                   .arg(met(peakFound.captured(1).toDouble() < 150.0));
    out.flush();
}

// Start-up to the menu (the program with the probe that skips the splash's wait and quits at
// the menu) beside an empty Qt window, the two in turn, on the Qt platform `platform`.
void startupFigures(const QString& folder, int runs, const QByteArray& platform)
{
    const QByteArray ownPlatform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform); // for the children
    const auto restore = qScopeGuard([&] { qputenv("QT_QPA_PLATFORM", ownPlatform); });
    const QString demo = QDir(folder).filePath(QStringLiteral("dimostrativo"));
    if (!QFileInfo::exists(demo)) {
        const Child made = runChild({QStringLiteral(BREVANDIA_ADMIN), QStringLiteral("demo"), demo});
        if (made.status != 0)
            qFatal("brevandia-admin demo failed");
    }
    Runs program, empty;
    long programPeak = 0, emptyPeak = 0;
    for (int i = 0; i < runs; ++i) {
        const Child started =
            runChild({QStringLiteral(STARTUP_PROBE), QStringLiteral("--cartella"), demo});
        const Child window = runChild({QStringLiteral(EMPTY_WINDOW)});
        if (started.status != 0 || window.status != 0)
            qFatal("start-up run failed (%d, %d)", started.status, window.status);
        program.add({started.wallMs, started.cpuMs});
        empty.add({window.wallMs, window.cpuMs});
        programPeak = std::max(programPeak, started.peakKiB);
        emptyPeak = std::max(emptyPeak, window.peakKiB);
    }
    const Times a = program.median(), b = empty.median();
    out << QStringLiteral("\nStart-up to the menu, median of %1 (whole process, platform %2):\n")
               .arg(runs)
               .arg(QString::fromLatin1(platform));
    out << QStringLiteral("  menu          CPU %1 ms, wall %2 ms, peak %3 MiB\n")
               .arg(a.cpuMs, 0, 'f', 1)
               .arg(a.wallMs, 0, 'f', 1)
               .arg(programPeak / 1024.0, 0, 'f', 1);
    out << QStringLiteral("  empty window  CPU %1 ms, wall %2 ms, peak %3 MiB\n")
               .arg(b.cpuMs, 0, 'f', 1)
               .arg(b.wallMs, 0, 'f', 1)
               .arg(emptyPeak / 1024.0, 0, 'f', 1);
    out << QStringLiteral("  ratio CPU %1x, wall %2x (goal <= 1.3x: CPU %3, wall %4)\n")
               .arg(a.cpuMs / b.cpuMs, 0, 'f', 2)
               .arg(a.wallMs / b.wallMs, 0, 'f', 2)
               .arg(met(a.cpuMs / b.cpuMs <= 1.3))
               .arg(met(a.wallMs / b.wallMs <= 1.3));
    out.flush();
}

// The offscreen platform's notes on what it does not do (raise, keyboard grab) would bury the
// figures; every other message passes.
QtMessageHandler previous = nullptr;

void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.startsWith(QStringLiteral("This plugin does not support")) &&
        !message.startsWith(QStringLiteral("QStandardPaths:")))
        previous(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    previous = qInstallMessageHandler(quietPlatformNotes);
    QApplication app(argc, argv);
    QList<Size> sizes;
    QString folder;
    int runs = 5;
    const QStringList parts = {QStringLiteral("windows"), QStringLiteral("copies"),
                               QStringLiteral("export"), QStringLiteral("startup")};
    QStringList only = parts;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == QStringLiteral("--sizes")) {
            for (const QString& part : next.split(QChar(','), Qt::SkipEmptyParts))
                if (const auto size = sizeOf(part.toInt()))
                    sizes << *size;
                else
                    qFatal("sizes are 1, 100 and 1000");
            ++i;
        } else if (args[i] == QStringLiteral("--folder")) {
            folder = next;
            ++i;
        } else if (args[i] == QStringLiteral("--runs")) {
            runs = std::max(1, next.toInt());
            ++i;
        } else if (args[i] == QStringLiteral("--only")) {
            only = next.split(QChar(','), Qt::SkipEmptyParts);
            for (const QString& part : only)
                if (!parts.contains(part))
                    qFatal("--only takes a comma list of windows, copies, export, startup");
            ++i;
        } else {
            qFatal("usage: history_bench [--sizes 1,100,1000] [--folder DIR] [--runs N] "
                   "[--only windows,copies,export,startup]");
        }
    }
    if (sizes.isEmpty())
        sizes = {*sizeOf(1), *sizeOf(100), *sizeOf(1000)};
    if (sizes.first().times != 1)
        sizes.prepend(*sizeOf(1)); // every ratio is to 1x
    std::unique_ptr<QTemporaryDir> temporary;
    if (folder.isEmpty()) {
        temporary = std::make_unique<QTemporaryDir>();
        folder = temporary->path();
    }
    QDir().mkpath(folder);
    try {
        // Start-up first, while this process is small: a child's peak memory counts what it
        // held as this process's copy before its exec (Linux carries the high-water mark over).
        if (only.contains(QStringLiteral("startup"))) {
            startupFigures(folder, std::max(runs, 15), QByteArrayLiteral("offscreen"));
            // On an X display (a desktop, or Xvfb) as the users start it.
            if (!qEnvironmentVariableIsEmpty("DISPLAY"))
                startupFigures(folder, std::max(runs, 15), QByteArrayLiteral("xcb"));
        }
        // The registers only for the parts that read them.
        QList<QString> registers;
        if (only.contains(QStringLiteral("windows")) || only.contains(QStringLiteral("copies")))
            for (const Size& size : sizes)
                registers << historyRegister(folder, size);
        if (only.contains(QStringLiteral("windows")))
            windowFigures(sizes, registers, runs);

        if (only.contains(QStringLiteral("copies"))) {
            out << QStringLiteral("\nBackup and restore of the register, median of %1 "
                                  "interleaved runs beside cp + sync of the same file:\n")
                       .arg(runs);
            for (qsizetype i = 0; i < sizes.size(); ++i)
                copyFigures(sizes[i], registers[i], folder, runs);
        }

        if (only.contains(QStringLiteral("export"))) {
            out << QStringLiteral("\nExport of one year (CSV + ODS) beside sqlite3 writing the "
                                  "same CSVs, through export_bench:\n");
            for (const Size& size : sizes)
                exportFigures(size);
        }

    } catch (const Failure& failure) {
        out << failure.description() << "\n";
        return 1;
    }
    return 0;
}
