#include "platform/AtomicWrite.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace brevandia {

namespace {

// Suffix of a file while it is written; a run that was cut off leaves at most this one.
const QString kUnfinished = QStringLiteral(".incompleto");

void refuseExisting(const QString& path)
{
    if (QFileInfo::exists(path))
        throw Failure(QStringLiteral("Il file %1 esiste già: non viene sovrascritto.").arg(path));
}

// The folder's entry for a renamed file reaches the disk only when the folder is flushed.
void flushFolder(const QString& path)
{
#ifndef Q_OS_WIN
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return; // some file systems give no handle on a folder: the file itself is flushed
    const bool flushed = ::fsync(folder) == 0;
    ::close(folder);
    if (!flushed)
        throw Failure(QStringLiteral("Impossibile completare la scrittura di %1 sull'unità di "
                                     "destinazione.")
                          .arg(path));
#else
    Q_UNUSED(path);
#endif
}

} // namespace

void flushToDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw Failure(QStringLiteral("Impossibile aprire %1 per completarne la scrittura: %2")
                          .arg(path, file.errorString()));
#ifdef Q_OS_WIN
    const bool flushed = _commit(file.handle()) == 0;
#else
    const bool flushed = ::fsync(file.handle()) == 0;
#endif
    if (!flushed)
        throw Failure(QStringLiteral("Impossibile completare la scrittura di %1 sull'unità di "
                                     "destinazione.")
                          .arg(path));
}

void writeNewFileAtomically(const QString& path, const std::function<void(const QString&)>& write)
{
    refuseExisting(path);
    const QString unfinished = path + kUnfinished;
    QFile::remove(unfinished); // left by a run that was cut off
    try {
        write(unfinished);
        flushToDisk(unfinished);
        refuseExisting(path); // another program may have made it meanwhile
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(unfinished.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), error);
        if (error)
            throw Failure(QStringLiteral("Impossibile scrivere il file %1: %2")
                              .arg(path, QString::fromLocal8Bit(error.message())));
    } catch (...) {
        QFile::remove(unfinished);
        throw;
    }
    flushFolder(path);
}

} // namespace brevandia
