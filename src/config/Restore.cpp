#include "config/Restore.h"

#include "data/engine/DatabaseFailure.h"
#include "data/engine/Dialect.h"
#include "data/engine/PageCopy.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/RestoreMarker.h"
#include "data/engine/Snapshot.h"
#include "data/engine/Sql.h"
#include "data/register/RegisterReplace.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStorageInfo>
#include <QtEndian>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <system_error>

namespace brevandia {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Why the copy could not be brought beside the register, in the user's terms.
QString stagingFailure(const QString& copyPath, const QString& registerPath, int errorNumber)
{
    if (errorNumber == ENOSPC || errorNumber == EDQUOT) {
        // The private copy, then the register kept as it was.
        const qint64 needed = QFileInfo(copyPath).size() + QFileInfo(registerPath).size();
        const QStorageInfo disk(QFileInfo(registerPath).absolutePath());
        return QStringLiteral("Sul disco del registro non c'è spazio per ripristinare la copia "
                              "%1: servono %2 MB, liberi %3 MB. Liberare spazio e riprovare: il "
                              "registro in uso non è cambiato.")
            .arg(shown(copyPath))
            .arg(needed / (1024 * 1024) + 1)
            .arg(disk.bytesAvailable() / (1024 * 1024));
    }
    if (errorNumber == EACCES || errorNumber == EPERM)
        return QStringLiteral("La copia %1 non si può leggere: mancano i permessi per aprirla. "
                              "Copiarla prima nella propria cartella, poi riprovare.")
            .arg(shown(copyPath));
    return QStringLiteral("La copia %1 non si può leggere: %2. Il registro in uso non è "
                          "cambiato.")
        .arg(shown(copyPath), italianSystemError(errorNumber));
}

// A private copy of the backup beside the register, removed however the restore ends.
class StagedCopy
{
public:
    StagedCopy(const QString& copyPath, const QString& registerPath)
        : path_(registerPath + QStringLiteral(".ripristino"))
    {
        discard(); // left by a restore that was cut off
        std::error_code error;
        std::filesystem::copy_file(std::filesystem::path(copyPath.toStdU16String()),
                                   std::filesystem::path(path_.toStdU16String()), error);
        if (error) {
            discard();
            throw Failure(stagingFailure(copyPath, registerPath, error.value()));
        }
        QFile::setPermissions(path_, QFile::permissions(path_) | QFileDevice::WriteOwner);
    }
    ~StagedCopy() { discard(); }

    // What a restore cut off while it used a private copy left beside the register.
    static void removeLeftovers(const QString& registerPath)
    {
        const QString path = registerPath + QStringLiteral(".ripristino");
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
    }
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    QString path() const { return path_; }

private:
    // The file and SQLite's journal of it: a restore cut off in its commit leaves the journal,
    // which SQLite would take for the next private copy's and play back into it.
    void discard() const
    {
        QFile::remove(path_);
        QFile::remove(path_ + QStringLiteral("-journal"));
    }

    QString path_;
};

QString refusedText(const QString& copyPath)
{
    return QStringLiteral("La copia %1 non si può ripristinare: non è un registro integro di "
                          "Brevandia (è danneggiata, incompleta, oppure è il file di un altro "
                          "programma).\nSceglietene un'altra: il registro in uso non è cambiato.")
        .arg(shown(copyPath));
}

QString newerText(const QString& copyPath)
{
    return QStringLiteral("La copia %1 è stata scritta da una versione più recente di Brevandia: "
                          "installare la versione più recente del programma, poi ripristinarla. "
                          "Il registro in uso non è cambiato.")
        .arg(shown(copyPath));
}

// The schema version a SQLite file's header gives (PRAGMA user_version, big-endian at offset
// 60), read before SQLite opens it; -1 when the file has no SQLite header.
int headerVersion(const QString& path)
{
    const QByteArray header = fileHeader(path);
    if (header.isEmpty() || !header.startsWith(QByteArray("SQLite format 3", 16)))
        return -1;
    return qFromBigEndian<qint32>(header.constData() + 60);
}

// The copy is read where it is, read-only through SQLite, unless it must first be changed:
// a copy of an earlier version is brought up to date in a private copy beside the register;
// one with SQLite's journal beside it (a register copied while a program wrote it) is read
// from a private copy of the file alone, as the file holds it, since SQLite would want to
// play the journal back into the copy.
bool needsPrivateCopy(const QString& copyPath)
{
    const int version = headerVersion(copyPath);
    return (version >= 1 && version < kSchemaVersion) ||
           QFileInfo::exists(copyPath + QStringLiteral("-journal")) ||
           QFileInfo::exists(copyPath + QStringLiteral("-wal"));
}

// The copy open where it is, read-only, under its lock; none when SQLite cannot read it there.
// A file that is no register at all is refused later whichever way it is read.
struct InPlace
{
    bool readable = true;
    std::unique_ptr<RegisterSource> source;
};

InPlace openInPlace(const QString& copyPath)
{
    if (!hasSqliteHeader(copyPath))
        return {};
    try {
        return {true, std::make_unique<RegisterSource>(copyPath)};
    } catch (const Failure&) {
        return {false, nullptr};
    }
}

// The copy open for its pages: a register, of a version this program reads (an older one is
// brought up to date in the private copy), with every table of the register in use; whether it
// is sound is its quick_check's to say, run by the caller. Said of the copy the user chose,
// never of the private file, and with nothing about restoring another copy.
// `opened`, when given, is the copy already open where it is.
std::unique_ptr<RegisterSource> openRestorable(const QString& readFrom, const QString& copyPath,
                                               const QSqlDatabase& registerDb,
                                               std::unique_ptr<RegisterSource> opened)
{
    if (!hasSqliteHeader(readFrom))
        throw Failure(refusedText(copyPath));
    std::unique_ptr<RegisterSource> source = std::move(opened);
    try {
        if (readFrom != copyPath)
            RegisterConnection::open(readFrom); // brought up to date
        if (!source)
            source = std::make_unique<RegisterSource>(readFrom);
    } catch (const NewerRegister&) {
        throw Failure(newerText(copyPath));
    } catch (const Failure&) {
        throw Failure(refusedText(copyPath));
    }
    const int version = source->schemaVersion();
    if (version > kSchemaVersion)
        throw Failure(newerText(copyPath));
    if (version != kSchemaVersion)
        throw Failure(refusedText(copyPath));
    try {
        requireReplaceable(registerDb, *source);
    } catch (const Failure&) {
        throw Failure(refusedText(copyPath));
    }
    return source;
}

// The tables of a register of this version, in `db` (an empty database).
void writeExpectedSchema(QSqlDatabase db)
{
    if (!db.open())
        throw Failure(QStringLiteral("Impossibile preparare il confronto con la copia: %1")
                          .arg(db.lastError().text()));
    for (const QString& statement : Dialect::schemaStatements(RegisterEngine::SQLite))
        exec(db, statement);
}

// A register whose first page is damaged takes no pages: the copy, found sound, replaces the
// file whole (written beside it and renamed over it), after the file as it was is kept beside
// it with the journal SQLite may have left of it, which would otherwise be played back into
// the copy. No connection holds the file: SQLite could not open it.
void replaceWholeFile(const QString& readFrom, const QString& copyPath, const QString& registerPath,
                      const QString& keptPath, std::unique_ptr<RegisterSource> source)
{
    if (!source->problems().isEmpty())
        throw Failure(refusedText(copyPath));
    source.reset(); // its read lock let go before the file is read outside SQLite
    copyFileAtomically(registerPath, keptPath);
    const QString journal = registerPath + QStringLiteral("-journal");
    if (QFileInfo::exists(journal)) {
        copyFileAtomically(journal, keptPath + QStringLiteral("-journal"));
        if (!QFile::remove(journal))
            throw Failure(QStringLiteral("Il file %1 non si può togliere: il registro in uso non "
                                         "è cambiato; il registro com'era è conservato in %2.")
                              .arg(shown(journal), shown(keptPath)));
    }
    copyFileAtomically(readFrom, registerPath);
    const std::unique_ptr<RegisterConnection> restored = RegisterConnection::open(registerPath);
    journalRestore(restored->database(), copyPath, keptPath);
}

// The register just restored must read as the copy; if it does not (a drive that wrote
// badly), the register as it was, checked when it was kept, goes back in its place.
void restorePages(const QSqlDatabase& db, const RegisterSource& source, const QString& copyPath,
                  const QString& keptPath, const std::function<QStringList()>& checkOfCopy)
{
    // A step that fails takes nothing in: the register is left as it was.
    std::unique_ptr<RestoreMarker> marker =
        replaceRegisterPages(db, source, keptPath, checkOfCopy);
    try {
        requireSamePages(db, source);
    } catch (const Failure& failure) {
        try {
            if (marker) {
                putKeptRegisterBack(addressOf(db).path, keptPath);
                marker->remove();
            } else {
                replaceRegisterPages(db, keptPath);
            }
            requireSoundPages(db);
        } catch (const Failure&) {
            throw Failure(QStringLiteral("Il registro ripristinato dalla copia %1 non ha superato "
                                         "il controllo di integrità e non si è potuto riportare "
                                         "com'era. Il registro com'era prima del ripristino è "
                                         "conservato in %2.\n%3")
                              .arg(shown(copyPath), shown(keptPath), failure.description()));
        }
        throw Failure(QStringLiteral("Il registro ripristinato dalla copia %1 non ha superato il "
                                     "controllo di integrità: è stato riportato com'era prima del "
                                     "ripristino (se ne trova una copia anche in %2).\n%3")
                          .arg(shown(copyPath), shown(keptPath), failure.description()));
    }
    finishReplacement(db, std::move(marker));
}

int addMissingPictures(const QString& copyFolder, const QString& picturesFolder)
{
    const QString source = QDir(copyFolder).filePath(QStringLiteral("images"));
    // Only what the copy itself holds: a link there could lead anywhere on the computer.
    if (!QFileInfo(source).isDir() || QFileInfo(source).isSymLink())
        return 0;
    int added = 0;
    QDirIterator files(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(picturesFolder).filePath(QDir(source).relativeFilePath(file));
        if (QFileInfo::exists(target))
            continue; // the folder's own picture is the same or newer
        try {
            if (!QDir().mkpath(QFileInfo(target).absolutePath()))
                throw Failure(QStringLiteral("la cartella non si può creare"));
            copyFileAtomically(file, target); // a full disk leaves no cut-off picture
        } catch (const Failure& failure) {
            throw Failure(QStringLiteral("Il registro è stato ripristinato, ma l'immagine %1 "
                                         "non si può copiare in %2: %3")
                              .arg(shown(file), shown(target), failure.description()));
        }
        ++added;
    }
    return added;
}

} // namespace

QString keptRegisterPath(const QString& registerPath, QDate day)
{
    const QFileInfo info(registerPath);
    const QString suffix = info.suffix().isEmpty() ? QString() : QChar('.') + info.suffix();
    const QString stem = info.dir().filePath(info.completeBaseName() +
                                             QStringLiteral(" prima del ripristino ") +
                                             day.toString(QStringLiteral("dd-MM-yyyy")));
    QString path = stem + suffix;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral(" (%1)").arg(n) + suffix;
    return path;
}

void requireRegisterFile(const BackupSource& target)
{
    if (target.server)
        throw Failure(QStringLiteral("Il registro è sul server PostgreSQL (%1): il ripristino da "
                                     "una copia riguarda i registri in un file. Per riportare una "
                                     "copia sul server: brevandia-admin copy --from AGG_INI_DELLA_"
                                     "COPIA --to AGG_INI_DEL_SERVER, in un database vuoto.")
                          .arg(target.server->describe()));
}

RestoreOutcome restoreRegister(const QString& copyPath, const BackupSource& target, QDate day)
{
    requireRegisterFile(target);
    const QFileInfo copy(copyPath);
    if (!copy.isFile())
        throw Failure(QStringLiteral("La copia %1 non esiste.").arg(shown(copyPath)));
    if (copy.canonicalFilePath() == QFileInfo(target.databasePath).canonicalFilePath())
        throw Failure(QStringLiteral("Il file %1 è il registro stesso, non una sua copia.")
                          .arg(shown(copyPath)));
    if (!QFileInfo(target.databasePath).isFile())
        throw Failure(QStringLiteral("Il registro %1 non esiste.").arg(shown(target.databasePath)));

    // Read in place unless it must be changed first, or SQLite cannot read it there (a share
    // whose locks do not work): then from a private copy beside the register.
    std::optional<StagedCopy> staged;
    const bool changedFirst = needsPrivateCopy(copyPath);
    InPlace inPlace;
    if (!changedFirst)
        inPlace = openInPlace(copy.absoluteFilePath());
    if (changedFirst || !inPlace.readable)
        staged.emplace(copyPath, target.databasePath);
    else
        StagedCopy::removeLeftovers(target.databasePath);
    const QString readFrom = staged ? staged->path() : copy.absoluteFilePath();

    RestoreOutcome outcome{copy.absoluteFilePath(), keptRegisterPath(target.databasePath, day), 0};
    // One connection to the register checks that the copy can replace it, keeps it and takes
    // the copy's pages: each opening parses the whole schema. It fails as the check did. A
    // register SQLite finds damaged (even its schema, so that it opens as no register at all)
    // is what a restore is for: the copy is checked against the tables this version writes.
    std::unique_ptr<RegisterConnection> connection;
    std::optional<ScratchConnection> expected; // made only for a damaged register
    try {
        connection = RegisterConnection::open(target.databasePath);
    } catch (const DatabaseFailure& failure) {
        if (failure.problem() != DatabaseProblem::Damaged)
            throw Failure(refusedText(copyPath));
        expected.emplace(QStringLiteral(":memory:"));
        writeExpectedSchema(expected->database());
    } catch (const Failure&) {
        throw Failure(refusedText(copyPath));
    }
    if (expected && !readsAsSqliteDatabase(target.databasePath)) {
        replaceWholeFile(
            readFrom, copyPath, target.databasePath, outcome.keptPath,
            openRestorable(readFrom, copyPath, expected->database(), std::move(inPlace.source)));
        outcome.picturesAdded = addMissingPictures(copy.absolutePath(), target.picturesFolder);
        return outcome;
    }
    if (expected)
        connection = RegisterConnection::openDamaged(target.databasePath);
    const std::unique_ptr<RegisterSource> source =
        openRestorable(readFrom, copyPath, expected ? expected->database() : connection->database(),
                       std::move(inPlace.source));
    // The copy's check (quick_check, a read of every page) runs on another core while the
    // register is kept and, where it may be, while the copy goes in: a copy found unsound is
    // refused with the register as it was, and leaves no kept file. The thread ends before
    // the source does (the future waits as it goes).
    std::shared_future<QStringList> check =
        std::async(std::launch::async, [&source] { return source->problems(); }).share();
    keepRegister(connection->database(), target.databasePath, outcome.keptPath);
    try {
        restorePages(connection->database(), *source, copyPath, outcome.keptPath,
                     [&check] { return check.get(); });
        journalRestore(connection->database(), outcome.copyPath, outcome.keptPath);
    } catch (const UnsoundCopy&) {
        QFile::remove(outcome.keptPath);
        throw Failure(refusedText(copyPath));
    }
    check.wait();
    outcome.picturesAdded = addMissingPictures(copy.absolutePath(), target.picturesFolder);
    return outcome;
}

} // namespace brevandia
