/*
 * Reads an Access file by running a separate reader program and rebuilding tables from the bytes
 * it prints. The child gets operating system limits before it starts; then a local event loop runs
 * while its output is fed piece by piece to a framed source, and timers watch for the time limit
 * and for a cancel. Slots only record what happened and quit the loop; the outcome is judged
 * afterwards, in a fixed order, and turned into an exception or a complete source. The import
 * function passes that source to the register importer and keeps answering cancels while the rows
 * are written.
 */
#include "config/AccessReader.h"

#include "data/import/AccessFrames.h"
#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

// AddressSanitizer reserves terabytes of address space at start: under it the memory limit
// would stop every child, so only the time limit holds there.
#if defined(__SANITIZE_ADDRESS__)
#define BREVANDIA_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BREVANDIA_NO_MEMORY_LIMIT 1
#endif
#endif

namespace brevandia {

namespace {

constexpr int kCancelPollMs = 100;
// Shortest gap between two progress calls for the same table; a change of table is reported at
// once.
constexpr int kProgressEveryMs = 100;
// Longest wait, in milliseconds, for a killed child to be gone.
constexpr int kReapMs = 5000;

const QString kDamaged = QStringLiteral("Il file Access è danneggiato o non leggibile: ");

// Runs in the child between fork and exec: only async-signal-safe calls.
void limitChild(rlim_t memory, rlim_t cpuSeconds)
{
#ifdef Q_OS_LINUX
    // A reader outliving a killed program would go on looping unseen.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // At the soft limit the kernel sends SIGXCPU, which ends a process by default; the hard limit
    // one second later kills it even if that signal is caught.
    const rlimit cpu{cpuSeconds, cpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    // A crash on a damaged file then leaves no core dump on the disk.
    const rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    // Zero means no memory limit. Otherwise soft and hard limits are equal, so an unprivileged
    // child cannot raise its own.
    if (memory > 0) {
        const rlimit space{memory, memory};
        setrlimit(RLIMIT_AS, &space);
    }
}

using Kind = AccessReadFailure::Kind;

AccessReadFailure cancelledFailure()
{
    return AccessReadFailure(Kind::Cancelled,
                             QStringLiteral("Importazione annullata: nulla è stato importato."));
}

} // namespace

QString accessReaderProgram()
{
    // The variable's value is taken as it is, without looking for the file: a wrong path shows up
    // later as a NoReader failure when the start is tried.
    const QString named = qEnvironmentVariable("BREVANDIA_ADMIN");
    if (!named.isEmpty())
        return named;
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brevandia-admin"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("brevandia-admin"));
}

std::unique_ptr<import::TableSource> readAccessInChild(const QString& mdbPath,
                                                       const AccessReadLimits& limits,
                                                       const import::ImportProgress& progress,
                                                       const CancelQuery& cancelled,
                                                       QString* diagnostics)
{
    const QString program = limits.program.isEmpty() ? accessReaderProgram() : limits.program;
    if (program.isEmpty())
        throw AccessReadFailure(
            Kind::NoReader,
            QStringLiteral("Il programma brevandia-admin, che legge i file Access, non "
                           "si trova accanto a Brevandia né tra i programmi installati: "
                           "reinstallare Brevandia."));

    auto source = std::make_unique<import::FramedSource>();
    QProcess child;
    child.setProgram(program);
    child.setArguments({QStringLiteral("read-access"), QStringLiteral("--mdb"), mdbPath});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child start without a display, should it create a Qt GUI
    // application.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
#ifdef BREVANDIA_NO_MEMORY_LIMIT
    const rlim_t memory = 0;
#else
    const rlim_t memory = rlim_t(limits.memoryBytes);
#endif
    // Two seconds more than the wall clock limit, so for a child busy on one thread the timer
    // below fires first and the failure is reported as TimedOut. With the default of 20, the timer
    // acts at 20 seconds and the soft CPU limit at 22.
    const rlim_t cpuSeconds = rlim_t(limits.seconds) + 2;
    child.setChildProcessModifier([=] { limitChild(memory, cpuSeconds); });

    QEventLoop loop;
    QByteArray errors;
    std::optional<AccessReadFailure> failure;
    bool timedOut = false;
    bool stopped = false;
    bool reading = false; // a progress call that runs events must not read the answer twice
    qint64 answered = 0;
    QString shownTable;
    QElapsedTimer sinceProgress;
    sinceProgress.start();

    const auto readAnswer = [&] {
        // Once a failure is stored the rest of the answer is ignored, so the first cause is the
        // one reported.
        if (reading || failure)
            return;
        reading = true;
        try {
            // Looping until nothing is left also picks up bytes that arrive while progress runs
            // events: the nested call for them returns at once because of the flag.
            while (child.bytesAvailable() > 0) {
                const QByteArray bytes = child.readAllStandardOutput();
                answered += bytes.size();
                // Tested before the bytes are fed, so the piece that crosses the limit is never
                // parsed. The shift turns bytes into the megabytes of the message: 512 << 20 gives
                // 512.
                if (answered > limits.answerBytes)
                    throw Failure(kDamaged + QStringLiteral("il lettore ha dato più di %1 MB di "
                                                            "righe.")
                                                 .arg(limits.answerBytes >> 20));
                source->feed(bytes);
                const QString table = source->currentTable();
                if (progress && !table.isEmpty() &&
                    (table != shownTable || sinceProgress.elapsed() >= kProgressEveryMs)) {
                    shownTable = table;
                    sinceProgress.restart();
                    progress(table, source->currentRows(), source->currentDeclared());
                }
            }
        } catch (const Failure& met) {
            // An exception must not travel through Qt's event loop, so it is stored here and
            // thrown once the loop has ended.
            failure.emplace(Kind::Refused, met.description());
            loop.quit();
        }
        reading = false;
    };
    const auto readErrors = [&] {
        const QByteArray bytes = child.readAllStandardError();
        // libmdb can write megabytes of warnings a second: the start tells what went wrong.
        errors += bytes.left(std::max<qint64>(0, limits.diagnosticsKept - errors.size()));
    };
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, readAnswer);
    QObject::connect(&child, &QProcess::readyReadStandardError, &loop, readErrors);
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // Other errors need no quit here: a crash, for instance, is followed by the finished
        // signal, which ends the loop.
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancelled && cancelled()) {
            stopped = true;
            loop.quit();
        }
    });

    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted())
        throw AccessReadFailure(
            Kind::NoReader, QStringLiteral("Il programma che legge i file Access (%1) non si può "
                                           "avviare: %2")
                                .arg(QDir::toNativeSeparators(program), child.errorString()));
    // Started only now, so the time spent launching the program does not count against the
    // reading.
    limit.start(limits.seconds * 1000);
    poll.start(kCancelPollMs);
    loop.exec();
    limit.stop();
    poll.stop();
    // Still running after a cancel, a timeout or a refused answer. It has to be stopped before the
    // exit status and the last output are looked at.
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(kReapMs);
    }
    readErrors();
    if (diagnostics)
        *diagnostics = QString::fromLocal8Bit(errors);

    // The order of these checks matters: a child killed above ends as a CrashExit too, so cancel,
    // timeout and refusal must be tested before the exit status or they would be reported as
    // crashes.
    if (stopped)
        throw cancelledFailure();
    if (timedOut)
        throw AccessReadFailure(Kind::TimedOut,
                                kDamaged +
                                    QStringLiteral("la lettura non è finita entro %1 secondi ed è "
                                                   "stata interrotta.")
                                        .arg(limits.seconds));
    // Takes in what was still buffered when the child ended; a refusal found in it goes before the
    // exit status and code, which say less.
    readAnswer();
    if (failure)
        throw *failure;
    if (child.exitStatus() == QProcess::CrashExit)
        throw AccessReadFailure(Kind::Crashed,
                                kDamaged +
                                    QStringLiteral("il programma che lo legge si è fermato in modo "
                                                   "anomalo (memoria esaurita o errore interno)."));
    try {
        source->finish();
    } catch (const Failure& cut) {
        // No refusal and no whole answer: the reader died on its own (out of memory).
        throw AccessReadFailure(Kind::Crashed, cut.description());
    }
    // Even a complete answer is discarded when the child reports an error through its exit code.
    if (child.exitCode() != 0)
        throw AccessReadFailure(Kind::Crashed,
                                kDamaged +
                                    QStringLiteral("il programma che lo legge ha terminato con un "
                                                   "errore (codice %1).")
                                        .arg(child.exitCode()));
    return source;
}

import::ImportReport importAccessInChild(const QString& mdbPath, const QString& target,
                                         const import::ImportOptions& options,
                                         const import::ImportProgress& progress,
                                         const CancelQuery& cancelled,
                                         const AccessReadLimits& limits)
{
    // Checked before the reading, so nobody waits for a whole file only to be told that the target
    // exists.
    if (QFileInfo::exists(target))
        throw Failure(
            QStringLiteral("Il file %1 esiste già: non viene sovrascritto.").arg(target));
    const auto source = readAccessInChild(mdbPath, limits, progress, cancelled);
    // Annulla still holds while the rows are written: the importer leaves no file behind.
    return import::importAccessRegister(*source, target, options,
                                        [&](const QString& table, qint64 done, qint64 total) {
                                            if (progress)
                                                progress(table, done, total);
                                            if (cancelled && cancelled())
                                                throw cancelledFailure();
                                        });
}

} // namespace brevandia
