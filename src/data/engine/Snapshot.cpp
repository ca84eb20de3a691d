#include "data/engine/Snapshot.h"

#include "data/engine/SqliteUri.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Sql.h"
#include "data/engine/SqliteHandle.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <cerrno>
#include <functional>
#include <future>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace brevandia {

namespace {

// `check` is "integrity_check" or "quick_check": both answer the single row "ok" when sound.
// Returns the problems found, none when sound.
QStringList checkAnswers(const QSqlDatabase& db, const QString& check)
{
    QStringList problems;
    try {
        QSqlQuery result = exec(db, QStringLiteral("PRAGMA ") + check);
        while (result.next())
            problems << result.value(0).toString();
    } catch (const Failure& failure) {
        problems << failure.description();
    }
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    if (problems.isEmpty())
        problems << QStringLiteral("nessuna risposta al controllo");
    return problems;
}

QStringList checkProblems(const QString& path, const QString& check)
{
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList problems;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(readOnlyUri(path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            problems << db.lastError().text();
        } else {
            problems = checkAnswers(db, check);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problems;
}

void requireSound(const QString& path, const QString& check)
{
    const QStringList problems = checkProblems(path, check);
    if (!problems.isEmpty())
        throw Failure(QStringLiteral("La copia %1 non ha superato il controllo di integrità: %2")
                          .arg(path, problems.mid(0, 5).join(QStringLiteral("; "))));
}

// The register's file as SQLite holds it open: reads through it use SQLite's own descriptor.
class HeldFile
{
public:
    HeldFile(sqlite3* db, QString path) : path_(std::move(path)), file_(sqliteFileOf(db))
    {
        if (!file_)
            throw Failure(QStringLiteral("Il registro %1 non si può leggere per la copia.")
                              .arg(path_));
    }

    qint64 size() const
    {
        sqlite3_int64 bytes = 0;
        if (file_->pMethods->xFileSize(file_, &bytes) != SQLITE_OK)
            throw Failure(QStringLiteral("Impossibile leggere la dimensione del registro %1.")
                              .arg(path_));
        return bytes;
    }

    void read(char* buffer, int amount, qint64 offset) const
    {
        const int result = file_->pMethods->xRead(file_, buffer, amount, offset);
        if (result != SQLITE_OK)
            throw Failure(QStringLiteral("Impossibile leggere il registro %1 per la copia "
                                         "(codice SQLite %2).")
                              .arg(path_)
                              .arg(result));
    }

private:
    QString path_;
    sqlite3_file* file_;
};

constexpr qint64 kChunk = 4 * 1024 * 1024;

// The copy: a descriptor of the file being written, closed at the end.
class CopyFile
{
public:
    explicit CopyFile(QString path) : path_(std::move(path))
    {
        descriptor_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CLOEXEC);
        if (descriptor_ < 0)
            fail(QStringLiteral("non è riuscita"), errno);
    }
    ~CopyFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    CopyFile(const CopyFile&) = delete;
    CopyFile& operator=(const CopyFile&) = delete;

    void write(const char* data, qint64 size)
    {
        while (size > 0) {
            const ssize_t written = ::write(descriptor_, data, size_t(size));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                fail(QStringLiteral("non è riuscita"), written < 0 ? errno : ENOSPC);
            data += written;
            size -= written;
        }
    }

    // Forces the copy to the drive, then drops it from the memory cache: the read-back that
    // follows reads what the drive holds.
    void flushAndForget()
    {
        if (::fsync(descriptor_) != 0)
            fail(QStringLiteral("non si è potuta completare"), errno);
#ifdef POSIX_FADV_DONTNEED
        ::posix_fadvise(descriptor_, 0, 0, POSIX_FADV_DONTNEED);
#endif
    }

    void read(char* buffer, qint64 size, qint64 offset)
    {
        while (size > 0) {
            const ssize_t got = ::pread(descriptor_, buffer, size_t(size), offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw Failure(QStringLiteral("Impossibile rileggere la copia %1: %2.")
                                  .arg(path_, got < 0 ? italianSystemError(errno)
                                                      : QStringLiteral("è più corta del "
                                                                       "registro")));
            buffer += got;
            size -= got;
            offset += got;
        }
    }

    void close()
    {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        if (result != 0)
            fail(QStringLiteral("non si è potuta completare"), errno);
    }

private:
    [[noreturn]] void fail(const QString& what, int errorNumber)
    {
        throw Failure(QStringLiteral("La copia del registro in %1 %2: %3.")
                          .arg(path_, what, italianSystemError(errorNumber)));
    }

    QString path_;
    int descriptor_ = -1;
};

// A fingerprint of each chunk as it was copied: the read-back is compared with them once the
// register's lock is released, so writers wait only for the copy and the check.
using Fingerprints = std::vector<size_t>;

size_t fingerprint(const char* data, qint64 size)
{
    return qHash(QByteArrayView(data, size), 0x5eed);
}

// The register's bytes, read through SQLite's descriptor, into `copy`.
Fingerprints copyBytes(const HeldFile& source, CopyFile& copy)
{
    const qint64 size = source.size();
    std::vector<char> buffer(size_t(std::min(size, kChunk)));
    Fingerprints fingerprints;
    for (qint64 offset = 0; offset < size; offset += kChunk) {
        const qint64 amount = std::min(kChunk, size - offset);
        source.read(buffer.data(), int(amount), offset);
        copy.write(buffer.data(), amount);
        fingerprints.push_back(fingerprint(buffer.data(), amount));
    }
    return fingerprints;
}

// The copy read back from the drive must hold the bytes that were copied.
void requireSameBytes(CopyFile& copy, const Fingerprints& fingerprints, qint64 size,
                      const QString& copyPath)
{
    std::vector<char> buffer(size_t(std::min(size, kChunk)));
    bool same = QFileInfo(copyPath).size() == size;
    for (qint64 offset = 0, chunk = 0; same && offset < size; offset += kChunk, ++chunk) {
        const qint64 amount = std::min(kChunk, size - offset);
        copy.read(buffer.data(), amount, offset);
        same = fingerprint(buffer.data(), amount) == fingerprints[size_t(chunk)];
    }
    if (!same)
        throw Failure(QStringLiteral("La copia %1, riletta, non è uguale al registro: l'unità di "
                                     "destinazione potrebbe essere difettosa.")
                          .arg(copyPath));
}

// A second SQLite connection to the register, for the copy, in the thread that copies; read
// only. Opened while the checking connection holds its shared lock, it joins that lock inside
// SQLite (one process holds one lock on a file), so it reads the same committed state, and its
// close keeps the lock, which SQLite holds for the process until the last connection ends it.
// It joins at once or not at all: a writer of this same process waiting to commit bars it, and
// that writer waits for the checking connection, which would wait for this one.
class CopyingReader
{
public:
    explicit CopyingReader(const QString& path) : path_(path)
    {
        const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                                           SQLITE_OPEN_READONLY, nullptr);
        if (opened != SQLITE_OK)
            fail(opened);
        run("BEGIN");
        joined_ = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                               nullptr) == SQLITE_OK;
    }

    bool joined() const { return joined_; }
    ~CopyingReader()
    {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    CopyingReader(const CopyingReader&) = delete;
    CopyingReader& operator=(const CopyingReader&) = delete;

    sqlite3* handle() const { return db_; }

private:
    void run(const char* sql)
    {
        const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (result != SQLITE_OK)
            fail(result);
    }
    [[noreturn]] void fail(int result)
    {
        throw Failure(QStringLiteral("Impossibile leggere il registro %1 per la copia: %2")
                          .arg(path_, db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                                          : QString::fromUtf8(sqlite3_errstr(result))));
    }

    QString path_;
    sqlite3* db_ = nullptr;
    bool joined_ = false;
};

// The first page's header: the same in two connections that read the same committed state
// (its change counter moves with every commit).
QByteArray headerOf(const HeldFile& file)
{
    QByteArray header(100, Qt::Uninitialized);
    file.read(header.data(), int(header.size()), 0);
    return header;
}

// Copies the register's bytes into `target` inside a read transaction and checks both: the
// register must pass quick_check, the copy (flushed, read back from the drive) must hold the
// bytes copied.
void copyChecked(QSqlDatabase db, const QString& sourcePath, const QString& target,
                 SnapshotCheck check)
{
    // A read transaction holds SQLite's shared lock until it ends: no writer can change the
    // file meanwhile (the register keeps a rollback journal, never a WAL), so its bytes are the
    // register as the last commit left it.
    if (check == SnapshotCheck::Register)
        // The check reads every page: mapped, they are read without a system call each. Only
        // for the check, which runs on a connection of its own, closed with it: the register's
        // connection that keepRegister reads is never left mapped while a restore writes it.
        exec(db, QStringLiteral("PRAGMA mmap_size = 1073741824"));
    exec(db, QStringLiteral("BEGIN"));
    auto release = qScopeGuard([&] { db.rollback(); });
    // The shared lock taken by reading the schema cookie, without parsing the schema: a
    // register kept before a restore may be one whose schema is damaged.
    scalar(db, QStringLiteral("PRAGMA schema_version"));
    const HeldFile checked(sqliteHandleOf(db, QStringLiteral("la copia non si può fare")),
                           sourcePath);
    const QByteArray header = headerOf(checked);
    const qint64 size = checked.size();
    CopyFile copy(target);
    if (check == SnapshotCheck::FlushOnly) {
        copyBytes(checked, copy); // flushed by writeSnapshot's atomic write, before its rename
        release.dismiss();
        exec(db, QStringLiteral("COMMIT"));
        copy.close();
        return;
    }
    // The bytes are copied and flushed on the other core, through a connection of their own,
    // while this one checks the register; nothing when that connection could not join.
    std::future<std::optional<Fingerprints>> copied = std::async(std::launch::async, [&] {
        const CopyingReader reader(sourcePath);
        if (!reader.joined())
            return std::optional<Fingerprints>();
        const HeldFile held(reader.handle(), sourcePath);
        if (headerOf(held) != header || held.size() != size)
            throw Failure(QStringLiteral("Il registro %1 è cambiato mentre se ne iniziava la "
                                         "copia: ripetere l'operazione.")
                              .arg(sourcePath));
        std::optional<Fingerprints> fingerprints = copyBytes(held, copy);
        copy.flushAndForget();
        return fingerprints;
    });
    QStringList problems;
    try {
        problems = checkAnswers(db, QStringLiteral("quick_check"));
    } catch (...) {
        copied.wait();
        throw;
    }
    std::optional<Fingerprints> fingerprints = copied.get();
    if (!fingerprints && problems.isEmpty()) {
        fingerprints = copyBytes(checked, copy);
        copy.flushAndForget();
    }
    release.dismiss();
    exec(db, QStringLiteral("COMMIT"));
    if (!problems.isEmpty())
        throw Failure(QStringLiteral("Il registro %1 non ha superato il controllo di integrità: "
                                     "la copia non è stata fatta. %2")
                          .arg(sourcePath, problems.mid(0, 5).join(QStringLiteral("; "))));
    requireSameBytes(copy, *fingerprints, size, target);
    copy.close();
}

void copyChecked(const QString& sourcePath, const QString& target, SnapshotCheck check)
{
    const std::unique_ptr<RegisterConnection> source = RegisterConnection::open(sourcePath);
    copyChecked(source->database(), sourcePath, target, check);
}

// Makes the new file `targetPath` with the register's permissions (writable while it is
// written) and fills it by `copy`, under a temporary name renamed once it is whole and flushed.
void writeCopyFile(const QString& sourcePath, const QString& targetPath,
                   const std::function<void(const QString&)>& copy)
{
    const QFileDevice::Permissions sourcePermissions = QFileInfo(sourcePath).permissions();
    writeNewFileAtomically(targetPath, [&](const QString& unfinished) {
        // Made the owner's only: a register kept private stays private in its copies.
        QFile::setPermissions(unfinished, sourcePermissions | QFileDevice::WriteOwner);
        copy(unfinished);
    });
    // A drive without permissions (FAT) takes none: that is no failure of the copy.
    QFile::setPermissions(targetPath, sourcePermissions);
}

} // namespace

void checkIntegrity(const QString& path)
{
    requireSound(path, QStringLiteral("integrity_check"));
}

void quickCheck(const QString& path)
{
    requireSound(path, QStringLiteral("quick_check"));
}

void writeSnapshot(const QString& sourcePath, const QString& targetPath, SnapshotCheck check)
{
    writeCopyFile(sourcePath, targetPath, [&](const QString& unfinished) {
        copyChecked(sourcePath, unfinished, check);
    });
}

void keepRegister(const QSqlDatabase& db, const QString& registerPath, const QString& targetPath)
{
    writeCopyFile(registerPath, targetPath, [&](const QString& unfinished) {
        copyChecked(db, registerPath, unfinished, SnapshotCheck::FlushOnly);
    });
}

} // namespace brevandia
