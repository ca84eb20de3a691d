// Linked into every test program. Qt Test's watchdog thread is told to stop as the test run
// ends, and the run returns once it has said so; the thread itself still has to drop its own
// hold on its thread data. A process that exits first leaves that data reachable only through
// the thread's own storage, which the sanitizer run does not scan: a "leak" that comes and goes
// with the machine's load. Waiting here (a static object's end, after main and before the leak
// check) lets the thread finish.
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

bool watchdogRuns()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QtTest Watchdog"))
            return true;
    }
    return false;
}

struct WatchdogAtExit {
    ~WatchdogAtExit()
    {
        for (int waited = 0; waited < 2000 && watchdogRuns(); waited += 5)
            QThread::msleep(5);
    }
} watchdogAtExit;

} // namespace
