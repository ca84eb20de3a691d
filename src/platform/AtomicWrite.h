#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <memory>

namespace brevandia {

// Writes the new file `path` through AtomicFile: `write` fills the temporary file, which
// AtomicFile makes beside `path` (empty, the owner's only) and then flushes to the disk and
// renames, the folder flushed after. For a file that another writer (SQLite) fills through
// its name. A write that fails or is cut off (a full disk, a killed program) leaves no file
// under `path`. Throws Failure, without writing, when `path` already exists; `kind` names the
// file in messages, as for AtomicFile.
void writeNewFileAtomically(const QString& path, const std::function<void(const QString&)>& write,
                            const QString& kind = QStringLiteral("file"));

// Forces the folder holding `path` to the disk: a rename or a deletion in it is kept through a
// power cut only then.
void flushFolderOf(const QString& path);

// The permissions a file written by AtomicFile gets.
enum class FileAccess {
    OwnerOnly, // files with the association's data: the owner's only, as the register
    AsBefore,  // those of the file it replaces (the owner's only when there was none)
};

// A file that replaces `path` whole or not at all: the bytes go to a temporary file in the same
// folder, every write checked; commit() flushes it to the disk, renames it over `path` and
// flushes the folder; finish() does the flush alone, so that several files can all be written
// before any of them replaces its old one. Until then `path` is untouched; a failure throws Failure with an Italian
// text that names the file and the system's reason, and the temporary file is removed (by the
// destructor too, when the writer gives up).
class AtomicFile
{
public:
    // Batched: many files written together are flushed together (flushDriveOf) before they are
    // committed, and their folders after (flushFolderOf): finish() and commit() leave both to
    // the caller, who saves a flush of the drive for each file.
    // FoldersBatched: finish() flushes the file; commit() leaves its folder to the caller, who
    // flushes a folder once for the many files renamed in it.
    enum class Flush { EachFile, FoldersBatched, Batched };

    // `kind` names the file in messages ("file PDF": "Impossibile scrivere il file PDF …").
    AtomicFile(const QString& path, FileAccess access, Flush flush = Flush::EachFile,
               const QString& kind = QStringLiteral("file"));
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(QByteArrayView bytes);
    // Gives the file other permissions than `access` chose (before commit); a drive without
    // permissions (FAT) takes none, which is no failure.
    void setPermissions(QFileDevice::Permissions permissions);
    // Gives the file the modification time of the file `source` (a copy that looks unchanged).
    void setModifiedAs(const QString& source);
    void finish();
    void commit();

    // The name the file is written under until commit(): a caller may open it to hold a lock
    // of its own on the file, which then keeps through the rename.
    QString unfinishedPath() const { return temporary_; }

private:
    [[noreturn]] void fail(const QString& what, int errorNumber);
    void discard();

    QString path_;
    QString kind_;
    QString temporary_;
    int descriptor_ = -1;
    Flush flush_;
};

// Forces every file written on the drive that holds `path` to the disk.
void flushDriveOf(const QString& path);

// The whole of `bytes` as the file `path`, through AtomicFile.
void replaceFileAtomically(const QString& path, QByteArrayView bytes, FileAccess access,
                           const QString& kind = QStringLiteral("file"));

// A copy of `source` as `target`, through AtomicFile, with the source's permissions (the
// temporary file is the owner's only until then) and modification time.
void copyFileAtomically(const QString& source, const QString& target);
// The same, written and closed but not yet flushed nor renamed: the caller commits it.
std::unique_ptr<AtomicFile> copyFileBatched(const QString& source, const QString& target);

} // namespace brevandia
