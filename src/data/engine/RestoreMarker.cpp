#include "data/engine/RestoreMarker.h"

#include "data/engine/SqliteUri.h"
#include "data/engine/PageCopy.h"
#include "platform/AtomicWrite.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevandia {

namespace {

const QString kKept = QStringLiteral("Conservato");

// As long as SQLite waits for a busy register.
constexpr int kWaitMilliseconds = 60000;
constexpr int kPollMilliseconds = 50;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool lockFailedForLackOfLocks(int errorNumber)
{
    return errorNumber == ENOLCK || errorNumber == EOPNOTSUPP || errorNumber == ENOSYS ||
           errorNumber == EINVAL;
}

// Waits until no program holds the marker open under its lock. False when the wait ran out.
bool lockWhenFree(int descriptor)
{
    for (int waited = 0;; waited += kPollMilliseconds) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return lockFailedForLackOfLocks(errno); // nobody can hold it either
        if (waited >= kWaitMilliseconds)
            return false;
        QThread::msleep(kPollMilliseconds);
    }
}

// Whether `path` still names the marker open on `descriptor` (a restore that ended removed it).
bool stillNamed(int descriptor, const QString& path)
{
    struct stat open{}, named{};
    return ::fstat(descriptor, &open) == 0 &&
           ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

QByteArray readAll(int descriptor)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || bytes.size() > 64 * 1024)
            return bytes;
        bytes.append(buffer, got);
    }
}

// The kept file the marker names, in the register's folder: the marker holds a bare file name,
// so that a marker written by hand can lead to no other file.
QString keptPathIn(const QByteArray& marker, const QString& registerPath)
{
    const QString name = QJsonDocument::fromJson(marker).object().value(kKept).toString();
    if (name.isEmpty() || name.contains(QChar('/')) || name == QStringLiteral("..") ||
        name == QStringLiteral("."))
        return {};
    return QFileInfo(registerPath).dir().filePath(name);
}

// A raw SQLite connection, closed however the work ends.
class Connection
{
public:
    Connection(const QString& path, bool readOnly)
    {
        const QByteArray name =
            readOnly ? readOnlyUri(path).toUtf8() : QFile::encodeName(QFileInfo(path).absoluteFilePath());
        const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(name.constData(), &db_, flags, nullptr) != SQLITE_OK)
            throw Failure(db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                              : QStringLiteral("memoria esaurita"));
        sqlite3_busy_timeout(db_, kWaitMilliseconds);
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }

    QString single(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        QString value;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

// The marker gone, and its going on the drive: the register is whole again.
void removeMarkerFile(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw Failure(QStringLiteral("Il file %1 non si può togliere: %2.")
                          .arg(shown(path), italianSystemError(errno)));
    flushFolderOf(path);
}

} // namespace

QString RestoreMarker::pathFor(const QString& registerPath)
{
    return registerPath + QStringLiteral(".ripristino-in-corso");
}

RestoreMarker::RestoreMarker(const QString& registerPath, const QString& keptPath)
    : path_(pathFor(registerPath))
{
    AtomicFile file(path_, FileAccess::OwnerOnly, AtomicFile::Flush::EachFile,
                    QStringLiteral("file del ripristino"));
    // Locked before it has its name, through a descriptor of its own that outlives the write:
    // no opening can find the marker unlocked while this program lives.
    descriptor_ = ::open(QFile::encodeName(file.unfinishedPath()).constData(), O_RDWR | O_CLOEXEC);
    if (descriptor_ < 0 || ::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
        if (lockFailedForLackOfLocks(error))
            throw NoMarkerLock(italianSystemError(error));
        throw Failure(QStringLiteral("Il ripristino non può iniziare: il file %1 non si può "
                                     "bloccare: %2.")
                          .arg(shown(path_), italianSystemError(error)));
    }
    try {
        file.write(QJsonDocument(QJsonObject{{kKept, QFileInfo(keptPath).fileName()}})
                       .toJson(QJsonDocument::Compact));
        file.commit();
    } catch (...) {
        ::close(descriptor_);
        descriptor_ = -1;
        throw;
    }
}

RestoreMarker::~RestoreMarker()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void RestoreMarker::remove()
{
    removeMarkerFile(path_);
    ::close(descriptor_);
    descriptor_ = -1;
}

namespace {

// Why the kept register could not be written back, empty when it was.
QString putBackProblem(const QString& registerPath, const QString& keptPath)
{
    try {
        // No check of its pages: it holds the register's bytes as they were, a damaged
        // register's too.
        const Connection kept(keptPath, true);
        sqlite3_exec(kept.handle(), "BEGIN", nullptr, nullptr, nullptr);
        const QString pages = kept.single("PRAGMA page_count");
        const Connection target(registerPath, false);
        // Its header may already be the copy's, naming more pages than the file holds yet,
        // which SQLite takes for damage unless the schema may be written.
        sqlite3_db_config(target.handle(), SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
        // The file's bytes written over as the restore wrote them, with no journal: a disk too
        // full for one still takes them (the kept file fitted there), and a run cut off again
        // is begun again by the next opening, the marker still there.
        if (const int begun = sqlite3_exec(target.handle(), "BEGIN EXCLUSIVE", nullptr, nullptr,
                                           nullptr);
            begun != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(target.handle()));
        const int written = writeFileOver(target.handle(), kept.handle());
        sqlite3_exec(target.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (written != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errstr(written));
        if (target.single("PRAGMA page_count") != pages)
            return QStringLiteral("dopo la copia il registro non ne ha le pagine.");
    } catch (const Failure& failure) {
        return failure.description();
    }
    return {};
}

} // namespace

void putKeptRegisterBack(const QString& registerPath, const QString& keptPath)
{
    if (!QFileInfo(keptPath).isFile())
        throw Failure(QStringLiteral("Un ripristino del registro %1 si è interrotto a metà e il "
                                     "registro com'era prima, conservato in %2, non c'è più. Se "
                                     "quel file è stato spostato o rinominato, rimetterlo al suo "
                                     "posto con quel nome e riaprire il programma; altrimenti "
                                     "indicare in agg.ini come registro l'ultima copia di "
                                     "salvataggio (cartella BackupRendicontazione).")
                          .arg(shown(registerPath), shown(keptPath)));
    const QString problem = putBackProblem(registerPath, keptPath);
    if (!problem.isEmpty())
        throw Failure(QStringLiteral("Un ripristino del registro %1 si è interrotto e il registro "
                                     "com'era prima, conservato in %2, non si è potuto rimettere "
                                     "al suo posto: %3\nLiberare spazio sul disco se è pieno e "
                                     "riaprire il programma, che riproverà; se il problema resta, "
                                     "indicare in agg.ini come registro l'ultima copia di "
                                     "salvataggio (cartella BackupRendicontazione).")
                          .arg(shown(registerPath), shown(keptPath), problem));
}

bool finishInterruptedRestore(const QString& registerPath)
{
    const QString path = RestoreMarker::pathFor(registerPath);
    // Open for writing if it may be: a network file system takes an exclusive lock only on
    // such a file.
    const QByteArray name = QFile::encodeName(path);
    int descriptor = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0 && errno != ENOENT)
        descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT)
        return false; // no restore was cut off (the usual case)
    if (descriptor < 0)
        throw Failure(QStringLiteral("Il file %1, lasciato da un ripristino del registro, non si "
                                     "può leggere: %2. Il registro potrebbe essere scritto a "
                                     "metà: aprirlo con l'utente che ha fatto il ripristino.")
                          .arg(shown(path), italianSystemError(errno)));
    struct Closer
    {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    if (!lockWhenFree(descriptor))
        throw Failure(QStringLiteral("Il registro %1 è in corso di ripristino da parte di un "
                                     "altro programma: riprovare fra qualche minuto.")
                          .arg(shown(registerPath)));
    if (!stillNamed(descriptor, path))
        return false; // the restore that held it ended
    const QString keptPath = keptPathIn(readAll(descriptor), registerPath);
    if (keptPath.isEmpty())
        throw Failure(QStringLiteral("Il file %1 non dice dove è conservato il registro com'era "
                                     "prima di un ripristino interrotto: il registro potrebbe "
                                     "essere danneggiato. Ripristinare una copia di "
                                     "salvataggio.")
                          .arg(shown(path)));
    putKeptRegisterBack(registerPath, keptPath);
    removeMarkerFile(path);
    return true;
}

} // namespace brevandia
