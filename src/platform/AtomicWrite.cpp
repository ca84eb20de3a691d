/*
 * Replaces or creates a file by filling a temporary one beside it and renaming that into place. An
 * AtomicFile runs from its constructor, which creates the temporary, through write() and finish()
 * to commit(); the free functions are short paths through that sequence. Two members carry the
 * state: descriptor_ is negative once the temporary is closed, and temporary_ is empty once it has
 * been renamed or removed. In a batch the caller keeps the order: finish each file, flush the
 * drive, commit, then flush the folders.
 */
#include "platform/AtomicWrite.h"

#include "platform/Failure.h"
#include "platform/FileModes.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace brevandia {

namespace {

// Suffix of a file while it is written; a run that was cut off leaves at most this one.
const QString kUnfinished = QStringLiteral(".incompleto");

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void refuseExisting(const QString& path)
{
    if (QFileInfo::exists(path))
        throw Failure(QStringLiteral("Il file %1 esiste già: non viene sovrascritto.").arg(path));
}

QByteArray nativeName(const QString& path)
{
    return QFile::encodeName(path);
}

int syncDescriptor(int descriptor)
{
#ifdef Q_OS_WIN
    return ::_commit(descriptor);
#else
    return ::fsync(descriptor);
#endif
}

// The folder's entry for a renamed file reaches the disk only when the folder is flushed.
void flushFolder(const QString& path)
{
#ifndef Q_OS_WIN
    const int folder = ::open(nativeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return; // some file systems give no handle on a folder: the file itself is flushed
    const bool flushed = ::fsync(folder) == 0;
    // Saved before close(), which may overwrite errno; EINVAL is let through below as the answer
    // of a file system that cannot flush a folder.
    const int error = errno;
    ::close(folder);
    if (!flushed && error != EINVAL)
        throw Failure(QStringLiteral("Impossibile completare la scrittura di %1 sull'unità di "
                                     "destinazione: %2.")
                          .arg(shown(path), italianSystemError(error)));
#else
    Q_UNUSED(path);
#endif
}

// The mode a replacing file gets: that of the file it replaces, or the owner's only.
int modeFor(const QString& path, FileAccess access)
{
    if (access == FileAccess::AsBefore) {
        struct stat info {};
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky: 0100640 gives 0640.
        if (::stat(nativeName(path).constData(), &info) == 0)
            return int(info.st_mode & 07777);
    }
    return ownerOnlyMode();
}

// A link is kept: the file it leads to is the one replaced, beside which the temporary lies.
QString throughLinks(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isSymLink())
        return path;
    // Follows a chain of links to its end. The result is empty when the link leads nowhere, and
    // then the link itself is what the rename replaces.
    const QString target = file.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

} // namespace

void flushFolderOf(const QString& path)
{
    flushFolder(path);
}

void writeNewFileAtomically(const QString& path, const std::function<void(const QString&)>& write,
                            const QString& kind)
{
    refuseExisting(path);
    // The temporary file made here, the owner's only, empty: `write` fills it through its name.
    AtomicFile file(path, FileAccess::OwnerOnly, AtomicFile::Flush::EachFile, kind);
    // The callback must fill the existing file in place: commit() flushes through the descriptor
    // opened at creation, which would miss another file put under the same name.
    write(file.unfinishedPath());
    // The rename would silently replace a file that appeared during the write. When this throws,
    // the destructor of `file` removes the temporary.
    refuseExisting(path); // another program may have made it meanwhile
    file.commit();
}

// temporary_ is built from path_, so path_ must stay declared before it. The suffix goes on the
// link's target, which keeps both names in one folder and the rename within one file system.
AtomicFile::AtomicFile(const QString& path, FileAccess access, Flush flush, const QString& kind)
    : path_(throughLinks(path)), kind_(kind), temporary_(path_ + kUnfinished), flush_(flush)
{
    const QByteArray name = nativeName(temporary_);
    ::unlink(name.constData()); // left by a run that was cut off
    const int mode = modeFor(path_, access);
#ifdef Q_OS_WIN
    descriptor_ = ::_open(name.constData(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
#else
    // O_EXCL refuses a name that exists, so without the unlink above a leftover temporary would
    // make this fail on every later run.
    descriptor_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
#endif
    if (descriptor_ < 0)
        fail(QStringLiteral("Impossibile scrivere il %1: %2."), errno);
#ifndef Q_OS_WIN
    // The umask narrowed the mode given at creation; a replaced file's own mode is kept whole.
    ::fchmod(descriptor_, mode_t(mode));
#endif
}

AtomicFile::~AtomicFile()
{
    discard();
}

void AtomicFile::discard()
{
    // Closed before it is deleted, since Windows does not delete a file that is open this way.
    // Resetting both members makes a second call, or the destructor after a commit, do nothing.
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(nativeName(temporary_).constData());
        temporary_.clear();
    }
}

// Cleans up itself because the constructor calls it too, and no destructor runs for an object
// whose constructor throws. The error number comes by value, so the close and unlink in discard()
// cannot change it.
void AtomicFile::fail(const QString& what, int errorNumber)
{
    discard();
    // Both values go in with one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder.
    QString text = what.arg(kind_ + QChar(' ') + shown(path_), italianSystemError(errorNumber));
    if (QFileInfo::exists(path_))
        text += QStringLiteral(" Il file che c'era è rimasto com'era.");
    throw Failure(text);
}

void AtomicFile::write(QByteArrayView bytes)
{
    if (descriptor_ < 0)
        throw Failure(QStringLiteral("Il file %1 non è aperto per la scrittura.").arg(shown(path_)));
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // Caps each call at 1 GiB, which fits the unsigned count and int result of _write: 2.5 GiB
        // takes at least three passes. A short write is fine, as the loop goes on from what was
        // accepted.
        const qsizetype chunk = std::min<qsizetype>(left, 1 << 30);
#ifdef Q_OS_WIN
        const auto written = ::_write(descriptor_, data, unsigned(chunk));
#else
        const ssize_t written = ::write(descriptor_, data, size_t(chunk));
#endif
        if (written < 0 && errno == EINTR)
            continue;
        // A result of zero sets no errno and would loop forever, so it is reported as a full disk.
        if (written <= 0)
            fail(QStringLiteral("Impossibile scrivere il %1: %2."),
                 written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
    }
}

void AtomicFile::setPermissions(QFileDevice::Permissions permissions)
{
    if (!temporary_.isEmpty())
        QFile::setPermissions(temporary_, permissions);
}

void AtomicFile::setModifiedAs(const QString& source)
{
    if (temporary_.isEmpty())
        return;
#ifndef Q_OS_WIN
    struct stat info {};
    if (::stat(nativeName(source).constData(), &info) != 0)
        return;
    // The access time is carried over along with the modification time.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, nativeName(temporary_).constData(), times, 0);
#else
    Q_UNUSED(source);
#endif
}

void AtomicFile::finish()
{
    if (descriptor_ < 0)
        return;
    // Some file systems (a network share) report a full disk only at the flush or the close.
    if (flush_ != Flush::Batched && syncDescriptor(descriptor_) != 0)
        fail(QStringLiteral("Impossibile completare la scrittura del %1: %2."), errno);
    const int closed = ::close(descriptor_);
    // Reset before the result is checked: otherwise fail() would close the same number again,
    // which may by then belong to another file.
    descriptor_ = -1;
    if (closed != 0)
        fail(QStringLiteral("Impossibile completare la scrittura del %1: %2."), errno);
}

void AtomicFile::commit()
{
    if (temporary_.isEmpty())
        throw Failure(QStringLiteral("Il file %1 non è aperto per la scrittura.").arg(shown(path_)));
    // Does nothing if the caller has already finished the file, so finish() followed by commit()
    // flushes and closes once.
    finish();
    std::error_code error;
    // The error_code overload reports instead of throwing, so the failure goes through fail() and
    // gets its text and cleanup.
    std::filesystem::rename(std::filesystem::path(temporary_.toStdU16String()),
                            std::filesystem::path(path_.toStdU16String()), error);
    if (error)
        fail(QStringLiteral("Impossibile sostituire il %1: %2."), error.value());
    // From here the new file is in place and the destructor has nothing to remove. A failing
    // folder flush still throws, but does not bring the old file back.
    temporary_.clear();
    if (flush_ == Flush::EachFile)
        flushFolder(path_);
}

void flushDriveOf(const QString& path)
{
#ifdef Q_OS_LINUX
    const int any = ::open(nativeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (any < 0)
        throw Failure(QStringLiteral("Impossibile completare la scrittura in %1: %2.")
                          .arg(shown(QFileInfo(path).absolutePath()), italianSystemError(errno)));
    const bool flushed = ::syncfs(any) == 0;
    const int error = errno;
    ::close(any);
    if (!flushed)
        throw Failure(QStringLiteral("Impossibile completare la scrittura in %1: %2.")
                          .arg(shown(QFileInfo(path).absolutePath()), italianSystemError(error)));
#else
    Q_UNUSED(path);
    ::sync();
#endif
}

void replaceFileAtomically(const QString& path, QByteArrayView bytes, FileAccess access,
                           const QString& kind)
{
    AtomicFile file(path, access, AtomicFile::Flush::EachFile, kind);
    file.write(bytes);
    file.commit();
}

namespace {

std::unique_ptr<AtomicFile> copyInto(const QString& source, const QString& target,
                                     AtomicFile::Flush flush)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Impossibile leggere il file %1: %2")
                          .arg(shown(source), input.errorString()));
    auto output = std::make_unique<AtomicFile>(target, FileAccess::OwnerOnly, flush);
    constexpr qint64 kChunk = 1024 * 1024;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(kChunk);
        // An empty read can mean the end or an error; only error() tells them apart. Throwing here
        // destroys `output`, and its temporary with it.
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
            throw Failure(QStringLiteral("Impossibile leggere il file %1: %2")
                              .arg(shown(source), input.errorString()));
        output->write(chunk);
    }
    output->setPermissions(input.permissions());
    output->finish();
    // Comes after the last write and the close, since a later write would set the modification
    // time to the present again.
    output->setModifiedAs(source);
    return output;
}

} // namespace

void copyFileAtomically(const QString& source, const QString& target)
{
    copyInto(source, target, AtomicFile::Flush::EachFile)->commit();
}

std::unique_ptr<AtomicFile> copyFileBatched(const QString& source, const QString& target)
{
    // The caller must keep the returned object until commit(): destroying it earlier deletes the
    // copy.
    return copyInto(source, target, AtomicFile::Flush::Batched);
}

} // namespace brevandia
