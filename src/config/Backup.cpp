#include "config/Backup.h"

#include "data/engine/DatabaseFailure.h"
#include "data/register/RegisterSnapshot.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <filesystem>
#include <memory>
#include <vector>
#include <system_error>

namespace brevandia {

namespace {

const QString kPicturesName = QStringLiteral("images");
const QString kCopyPrefix = QStringLiteral("BackupRendicontazione al ");
// Suffix of the copy while it is written and checked; never left behind.
const QString kUnfinished = QStringLiteral(".incompleta");

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString explained(const std::error_code& error)
{
    return italianSystemError(error.value());
}

// Replaces `target` with `source` in one step, so the target is never missing or half written.
void replaceFile(const QString& source, const QString& target)
{
    std::error_code error;
    std::filesystem::rename(fsPath(source), fsPath(target), error);
    if (error)
        throw Failure(
            QStringLiteral("Impossibile sostituire %1: %2").arg(target, explained(error)));
}

// A picture an earlier backup copied and that has not changed since: same size, same time of
// its last change (the copies keep the picture's own).
bool sameCopy(const QString& picture, const QString& copy)
{
    const QFileInfo source(picture), there(copy);
    return there.isFile() && !there.isSymLink() && there.size() == source.size() &&
           there.lastModified() == source.lastModified();
}

// A folder of the copy that is a link would take the pictures wherever it points.
void refuseLinkedFolder(const QString& folder)
{
    if (QFileInfo(folder).isSymLink())
        throw Failure(QStringLiteral("Nella cartella della copia, %1 è un collegamento a "
                                     "un'altra cartella: la copia non scrive attraverso i "
                                     "collegamenti. Toglierlo, poi riprovare.")
                          .arg(QDir::toNativeSeparators(folder)));
}

// The pictures tree, subfolders included, unchanged pictures left as they are; files only in
// the copy stay.
void copyPictures(const QString& sourceFolder, const QString& targetFolder)
{
    refuseLinkedFolder(targetFolder);
    if (!QDir().mkpath(targetFolder))
        throw Failure(QStringLiteral("Impossibile creare la cartella %1.").arg(targetFolder));
    const QDir source(sourceFolder);
    QDirIterator files(sourceFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    // Each picture is whole under its name: the new one, or the one an earlier copy left. All
    // are written first and flushed with one flush of the drive, then renamed.
    std::vector<std::unique_ptr<AtomicFile>> copies;
    QSet<QString> folders{QFileInfo(targetFolder).absolutePath(), targetFolder};
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(targetFolder).filePath(source.relativeFilePath(file));
        const QString folder = QFileInfo(target).absolutePath();
        for (QString up = folder; up.size() > targetFolder.size(); up = QFileInfo(up).absolutePath())
            refuseLinkedFolder(up);
        if (!QDir().mkpath(folder))
            throw Failure(QStringLiteral("Impossibile creare la cartella %1.").arg(folder));
        folders << folder << QFileInfo(folder).absolutePath();
        if (!sameCopy(file, target))
            copies.push_back(copyFileBatched(file, target));
    }
    flushDriveOf(targetFolder);
    for (const std::unique_ptr<AtomicFile>& copy : copies)
        copy->commit();
    for (const QString& folder : std::as_const(folders))
        flushFolderOf(QDir(folder).filePath(QStringLiteral("."))); // the entries of `folder`
}

// The register copies this program made in the folder, other than `keep`.
QStringList olderCopies(const QString& folder, const QString& keep, const QString& extension)
{
    const QRegularExpression copyName(QStringLiteral("^") +
                                      QRegularExpression::escape(kCopyPrefix) +
                                      QStringLiteral("\\d{2}-\\d{2}-\\d{4}") +
                                      QRegularExpression::escape(extension) + QStringLiteral("$"));
    QStringList copies;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (copyName.match(file.fileName()).hasMatch() && file.fileName() != keep)
            copies << file.absoluteFilePath();
    return copies;
}

// Removes what copies that were cut off or failed left in the folder: the unfinished copy and
// the files written beside it while it was made (a register's unfinished file, SQLite's
// journal of it), whatever day they were made on. A journal left there would otherwise be
// played back into the next copy of that name.
void removeUnfinished(const QString& folder, const QString& extension)
{
    const QRegularExpression leftover(
        QStringLiteral("^") + QRegularExpression::escape(kCopyPrefix) +
        QStringLiteral("\\d{2}-\\d{2}-\\d{4}") +
        QRegularExpression::escape(extension + kUnfinished) +
        QStringLiteral("(\\.incompleto)*(-journal)?$"));
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (leftover.match(file.fileName()).hasMatch())
            QFile::remove(file.absoluteFilePath());
}

// The bytes the copy adds to the drive: the register (its new copy lies beside the previous
// one until it is complete) and the pictures the drive does not hold yet or holds changed.
qint64 bytesNeeded(const BackupSource& source, const QString& picturesTarget)
{
    qint64 bytes = source.databasePath.isEmpty() ? 0 : QFileInfo(source.databasePath).size();
    const QDir pictures(source.picturesFolder);
    QDirIterator files(source.picturesFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        const QFileInfo there(QDir(picturesTarget).filePath(pictures.relativeFilePath(
            file.absoluteFilePath())));
        if (!there.exists() || there.size() != file.size())
            bytes += file.size();
    }
    return bytes;
}

constexpr qint64 kMegabyte = 1024 * 1024;

// Refuses, before anything is written, a drive that cannot hold the copy.
void requireRoom(const QString& folder, qint64 needed)
{
    QStorageInfo drive(folder);
    drive.refresh();
    if (!drive.isValid() || drive.bytesAvailable() < 0 || drive.bytesAvailable() >= needed)
        return;
    throw Failure(QStringLiteral("La chiavetta è piena: servono %1 MB, liberi %2 MB. La copia "
                                 "precedente resta sulla chiavetta finché la nuova non è "
                                 "completa, quindi serve spazio per tutte e due: liberare "
                                 "spazio o usare un'altra chiavetta.")
                      .arg((needed + kMegabyte - 1) / kMegabyte)
                      .arg(drive.bytesAvailable() / kMegabyte));
}

QString extensionOf(const QString& databasePath)
{
    if (databasePath.isEmpty())
        return QStringLiteral(".sqlite"); // a server register's copy is a SQLite file
    const QString suffix = QFileInfo(databasePath).suffix();
    return suffix.isEmpty() ? QString() : QChar('.') + suffix;
}

} // namespace

BackupSource BackupSource::fromSettings(const ConnectionSettings& settings,
                                        const QString& programFolder)
{
    if (settings.isServer())
        return {QString(), settings.picturesFolder(programFolder),
                settings.registerAddress(programFolder)};
    return {settings.databasePath(programFolder), settings.picturesFolder(programFolder), {}};
}

QString backupFileName(QDate day, const QString& databasePath)
{
    return kCopyPrefix + day.toString(QStringLiteral("dd-MM-yyyy")) + extensionOf(databasePath);
}

QString backupInto(const QString& folder, const BackupSource& source, QDate day)
{
    // Found before the register is copied: a large register takes seconds to copy.
    if (!QFileInfo(source.picturesFolder).isDir())
        throw Failure(QStringLiteral("La cartella delle immagini %1 non esiste: la copia di "
                                     "salvataggio non è stata fatta. Creare la cartella (anche "
                                     "vuota) e ripetere l'operazione.")
                          .arg(QDir::toNativeSeparators(source.picturesFolder)));
    std::error_code made;
    std::filesystem::create_directories(fsPath(folder), made);
    if (made || !QFileInfo(folder).isDir())
        throw Failure(QStringLiteral("Impossibile creare la cartella %1 sull'unità di "
                                     "destinazione: %2.")
                          .arg(folder, made ? explained(made)
                                            : QStringLiteral("al suo posto c'è un file")));
    refuseLinkedFolder(QDir(folder).filePath(kPicturesName));
    const QString extension = extensionOf(source.databasePath);
    removeUnfinished(folder, extension); // left by attempts that were cut off: room for this one
    requireRoom(folder, bytesNeeded(source, QDir(folder).filePath(kPicturesName)));
    const QString name = backupFileName(day, source.databasePath);
    const QString copy = QDir(folder).filePath(name);
    const QString unfinished = copy + kUnfinished;

    try {
        writeRegisterSnapshot(source.address(), unfinished);
    } catch (const DatabaseFailure& failure) {
        removeUnfinished(folder, extension);
        // A server register's size is not known before it is copied: the stick fills up on
        // the way, and SQLite says so in its own words.
        if (failure.problem() != DatabaseProblem::DiskFull)
            throw;
        throw Failure(QStringLiteral("La chiavetta è piena: la copia del registro non ci sta. "
                                     "La copia precedente resta sulla chiavetta finché la nuova "
                                     "non è completa, quindi serve spazio per tutte e due: "
                                     "liberare spazio o usare un'altra chiavetta."));
    } catch (...) {
        removeUnfinished(folder, extension);
        throw;
    }
    try {
        copyPictures(source.picturesFolder, QDir(folder).filePath(kPicturesName));
        replaceFile(unfinished, copy);
        flushFolderOf(copy);
    } catch (...) {
        QFile::remove(unfinished);
        throw;
    }
    // Only now that the new copy is in place may the older ones go.
    for (const QString& older : olderCopies(folder, name, extension))
        if (!QFile::remove(older))
            throw Failure(QStringLiteral("La nuova copia %1 è stata fatta, ma la copia "
                                         "precedente %2 non si può eliminare.")
                              .arg(copy, older));
    return copy;
}

} // namespace brevandia
