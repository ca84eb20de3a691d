#include "data/engine/RegisterLock.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSysInfo>

namespace brevandia {

namespace {

// How long a live program may take between making its lock file and writing into it.
constexpr qint64 kUnwrittenLockSeconds = 10;

// The lock files this process holds: one that names this process and is not among them was
// left by an earlier program that had the same process number (numbers are reused), and no
// live program holds it.
QMutex heldMutex;
QSet<QString> heldPaths;

bool heldHere(const QString& path)
{
    const QMutexLocker locker(&heldMutex);
    return heldPaths.contains(path);
}

void setHeldHere(const QString& path, bool held)
{
    const QMutexLocker locker(&heldMutex);
    if (held)
        heldPaths.insert(path);
    else
        heldPaths.remove(path);
}

} // namespace

RegisterLock::~RegisterLock()
{
    setHeldHere(path_, false);
}

QString RegisterLock::lockPath(const QString& registerPath)
{
    return registerPath + QStringLiteral(".lock");
}

bool RegisterLock::heldByThisProgram(const QString& registerPath)
{
    const QLockFile probe(lockPath(registerPath));
    qint64 pid = 0;
    QString host;
    QString program;
    return probe.getLockInfo(&pid, &host, &program) &&
           pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName();
}

std::unique_ptr<RegisterLock> RegisterLock::take(const QString& registerPath)
{
    std::unique_ptr<RegisterLock> lock(new RegisterLock(lockPath(registerPath)));
    // Only a dead program's lock is stale, never an old one: a register stays open for days.
    lock->file_.setStaleLockTime(0);
    qint64 pid = 0;
    QString host;
    QString program;
    // A lock naming another computer is never taken over here, whatever else it holds: its
    // program cannot be looked at from this computer (Qt would judge it by the machine id).
    bool held = lock->file_.getLockInfo(&pid, &host, &program);
    // A program killed while it wrote its lock leaves it empty: it names no program and no
    // computer, and Qt would never judge it stale. A live one writes it at once.
    // Qt's own lock for taking over a stale one, left empty by a program killed right then,
    // would bar every takeover for half a minute more.
    for (const QString& path : {lockPath(registerPath), lockPath(registerPath) + QStringLiteral(".rmlock")}) {
        const QFileInfo file(path);
        if (file.exists() && file.size() == 0 &&
            file.lastModified().secsTo(QDateTime::currentDateTime()) > kUnwrittenLockSeconds)
            QFile::remove(file.filePath());
    }
    if (held && pid == QCoreApplication::applicationPid() &&
        host == QSysInfo::machineHostName() && !heldHere(lockPath(registerPath)))
        QFile::remove(lockPath(registerPath));
    if (!(held && !host.isEmpty() && host != QSysInfo::machineHostName())) {
        if (lock->file_.tryLock(0)) {
            setHeldHere(lockPath(registerPath), true);
            return lock;
        }
        if (lock->file_.error() != QLockFile::LockFailedError)
            return nullptr;
        lock->file_.getLockInfo(&pid, &host, &program);
    }
    if (host == QSysInfo::machineHostName())
        throw HeldOnThisComputer(
            QStringLiteral("Brevandia è già aperto su questo computer con il registro %1, ma non "
                           "risponde.\nAttendere che finisca l'operazione in corso, oppure "
                           "chiuderlo (o riavviare il computer), poi riprovare.")
                .arg(QDir::toNativeSeparators(registerPath)));
    throw Failure(QStringLiteral("Il registro %1 è già aperto in Brevandia sul computer \"%2\".\n"
                                 "Chiudere il programma su quel computer e riprovare: due "
                                 "programmi che scrivono insieme lo stesso registro possono "
                                 "perdere dati.\nSe quel computer si è spento senza chiudere il "
                                 "programma, eliminare il file %3 e riprovare.")
                      .arg(QDir::toNativeSeparators(registerPath),
                           host.isEmpty() ? QStringLiteral("sconosciuto") : host,
                           QDir::toNativeSeparators(lockPath(registerPath))));
}

} // namespace brevandia
