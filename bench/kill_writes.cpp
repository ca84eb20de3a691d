// Cuts the register's multi-statement writes off at random moments and checks that each cut
// left a consistent register: a worker process loops over the writes of kill_writes_ops, the
// driver SIGKILLs it after a random delay, then opens the register (SQLite rolls back what the
// worker left half done) and checks it. Prints the kills done and the violations found.
//   kill_writes [KILLS] [SEED]      (default 200 kills)
#include "kill_writes_ops.h"

#include "data/register/RegisterCheck.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace brevandia;

namespace {

const QString kWorker = QStringLiteral("--worker");

// Writes until it is killed; says "pronto" once the register is open.
int work(const QString& path, quint32 seed)
{
    const auto connection = RegisterConnection::open(path);
    QRandomGenerator random(seed);
    std::fputs("pronto\n", stdout);
    std::fflush(stdout);
    for (;;) {
        try {
            killwrites::writeOnce(connection->database(), random);
        } catch (const Failure&) {
            // A refused input or a busy register: the next write goes on.
        }
    }
}

// One worker, killed after `delayMicroseconds` of writing. False when it never got going.
bool killOne(const QString& path, quint32 seed, int delayMicroseconds)
{
    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QCoreApplication::applicationFilePath(),
                 {kWorker, path, QString::number(seed)});
    if (!worker.waitForStarted(10000) || !worker.waitForReadyRead(10000))
        return false;
    QThread::usleep(delayMicroseconds);
    worker.kill(); // SIGKILL: nothing of the worker runs after it
    worker.waitForFinished(10000);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == kWorker)
        return work(args.value(1), args.value(2).toUInt());

    const int kills = args.value(0, QStringLiteral("200")).toInt();
    const quint32 seed = args.size() > 1 ? args[1].toUInt() : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("registro.sqlite"));
    try {
        createRegister(path);
        const auto connection = RegisterConnection::open(path);
        killwrites::seed(connection->database());
    } catch (const Failure& failure) {
        QTextStream(stderr) << failure.description() << Qt::endl;
        return 2;
    }

    QTextStream out(stdout);
    out << "kill_writes: " << kills << " kills, seed " << seed << Qt::endl;
    int done = 0;
    int midWrite = 0;
    int violations = 0;
    for (int i = 0; i < kills; ++i) {
        // Up to 30 ms: a few writes at most, so that most kills fall inside one.
        if (!killOne(path, random.generate(), random.bounded(30000))) {
            out << "the worker did not start" << Qt::endl;
            return 2;
        }
        ++done;
        if (QFile::exists(path + QStringLiteral("-journal")))
            ++midWrite;
        QStringList problems;
        try {
            const auto connection = RegisterConnection::open(path);
            problems = registerProblems(connection->database());
        } catch (const Failure& failure) {
            problems << failure.description();
        }
        if (!problems.isEmpty()) {
            ++violations;
            out << "kill " << done << ":" << Qt::endl;
            for (const QString& problem : problems.mid(0, 5))
                out << "  " << problem << Qt::endl;
        }
    }
    out << "kills done: " << done << Qt::endl
        << "kills with a write in flight (journal left): " << midWrite << Qt::endl
        << "violations: " << violations << Qt::endl;
    return violations == 0 ? 0 : 1;
}
