#include "config/Backup.h"

#include "data/RegisterSnapshot.h"
#include "platform/Failure.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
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
    return QString::fromLocal8Bit(error.message());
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

void copyFileReplacing(const QString& source, const QString& target)
{
    const QString unfinished = target + kUnfinished;
    QFile::remove(unfinished);
    std::error_code error;
    std::filesystem::copy_file(fsPath(source), fsPath(unfinished),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        QFile::remove(unfinished);
        throw Failure(QStringLiteral("Impossibile copiare %1 in %2: %3")
                          .arg(source, target, explained(error)));
    }
    try {
        replaceFile(unfinished, target);
    } catch (...) {
        QFile::remove(unfinished);
        throw;
    }
}

// The pictures tree, subfolders included; files only in the copy stay.
void copyPictures(const QString& sourceFolder, const QString& targetFolder)
{
    if (!QDir().mkpath(targetFolder))
        throw Failure(QStringLiteral("Impossibile creare la cartella %1.").arg(targetFolder));
    const QDir source(sourceFolder);
    QDirIterator files(sourceFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(targetFolder).filePath(source.relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw Failure(QStringLiteral("Impossibile creare la cartella %1.")
                              .arg(QFileInfo(target).absolutePath()));
        copyFileReplacing(file, target);
    }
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
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("Impossibile creare la cartella %1 sull'unità di "
                                     "destinazione.")
                          .arg(folder));
    const QString name = backupFileName(day, source.databasePath);
    const QString copy = QDir(folder).filePath(name);
    const QString unfinished = copy + kUnfinished;
    QFile::remove(unfinished); // left by an attempt that was cut off

    writeRegisterSnapshot(source.address(), unfinished);
    try {
        copyPictures(source.picturesFolder, QDir(folder).filePath(kPicturesName));
        replaceFile(unfinished, copy);
    } catch (...) {
        QFile::remove(unfinished);
        throw;
    }
    // Only now that the new copy is in place may the older ones go.
    for (const QString& older : olderCopies(folder, name, extensionOf(source.databasePath)))
        if (!QFile::remove(older))
            throw Failure(QStringLiteral("La nuova copia %1 è stata fatta, ma la copia "
                                         "precedente %2 non si può eliminare.")
                              .arg(copy, older));
    return copy;
}

} // namespace brevandia
