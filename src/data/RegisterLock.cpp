/*
 * Guards a register against being opened by two programs at once, through a lock file next to it.
 * take returns the held lock, returns null when the lock file fails for a reason other than
 * another holder, and throws when someone else holds it. The lock lasts as long as the returned
 * object.
 */
#include "data/RegisterLock.h"

#include "platform/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

namespace brevandia {

QString RegisterLock::lockPath(const QString& registerPath)
{
    return registerPath + QStringLiteral(".lock");
}

bool RegisterLock::heldByThisProgram(const QString& registerPath)
{
    // The probe only reads the lock file and never takes it. Process numbers repeat across
    // computers, so the host must match too.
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
    if (lock->file_.tryLock(0))
        return lock;
    if (lock->file_.error() != QLockFile::LockFailedError)
        return nullptr;
    qint64 pid = 0;
    QString host;
    QString program;
    // If the lock file cannot be read, host stays empty and the message says "sconosciuto".
    lock->file_.getLockInfo(&pid, &host, &program);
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
