/*
 * Decides which mounted volumes may receive a backup and turns the letter the user answers into a
 * folder. Without a configured prefix, usable volumes are sorted and given letters from E onwards,
 * and the answer is looked up in that same list, rebuilt from the volumes passed in. With a
 * prefix, the letter is appended to it and the resulting folder must be a mount point. Both ways
 * refuse the volume holding the register and volumes that are read-only or not ready. On Windows
 * the letter is simply the drive's own, and only its existence is checked.
 */
#include "config/BackupDrives.h"

#include "config/Cini.h"
#include "config/ConnectionSettings.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace brevandia {

namespace {

// Volumes that live in memory or are the system's own images: a copy there is gone at the
// next start, or cannot be written at all.
bool isMemoryOrImage(const MountedVolume& volume)
{
    static const QByteArrayList types = {"tmpfs",    "ramfs", "devtmpfs", "squashfs", "overlay",
                                         "proc",     "sysfs", "cgroup2",  "cgroup",   "devpts",
                                         "fuse.snapfuse"};
    // File system types must match exactly, while devices match by prefix, so "/dev/loop7" is
    // caught whatever its number.
    return types.contains(volume.fileSystemType) || volume.device.startsWith("/dev/loop") ||
           volume.device.startsWith("/dev/zram") || volume.device.startsWith("/dev/ram");
}

// Mount points of the system itself; removable drives are mounted elsewhere (/media, /run/media,
// /mnt), and /run/media is the one place under /run they go.
bool isSystemVolume(const QString& root)
{
    static const QStringList systemFolders = {
        QStringLiteral("/boot"), QStringLiteral("/efi"),  QStringLiteral("/usr"),
        QStringLiteral("/var"),  QStringLiteral("/opt"),  QStringLiteral("/srv"),
        QStringLiteral("/home"), QStringLiteral("/root"), QStringLiteral("/proc"),
        QStringLiteral("/sys"),  QStringLiteral("/dev"),  QStringLiteral("/snap"),
        QStringLiteral("/etc"),  QStringLiteral("/run")};
    if (root == QStringLiteral("/"))
        return true;
    // Must come before the list below, whose "/run" entry would otherwise rule out a stick mounted
    // at "/run/media/user/STICK".
    if (root.startsWith(QStringLiteral("/run/media/")))
        return false;
    return std::any_of(systemFolders.begin(), systemFolders.end(), [&root](const QString& folder) {
        // The added separator keeps whole folder names apart: "/var/log" belongs to "/var", but
        // "/variety" does not.
        return root == folder || root.startsWith(folder + QChar('/'));
    });
}

QString missingDrive(const QString& answer)
{
    return QStringLiteral("Unità - ") + answer.toUpper() +
           QStringLiteral(" - disco rigido o pennetta di destinazione inesistente! Ripetere "
                          "l'operazione dopo aver inserito una unità di destinazione valida.");
}

QString labelOf(const MountedVolume& volume)
{
    // A volume without a label is shown by the last part of its mount point. The path is cleaned
    // first because a trailing slash would give an empty name: "/media/usb0/" becomes "usb0".
    return volume.label.isEmpty() ? QFileInfo(QDir::cleanPath(volume.rootPath)).fileName()
                                  : volume.label;
}

bool sameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

bool holdsRegister(const QList<MountedVolume>& volumes, const QString& root,
                   const QString& registerPath)
{
    if (registerPath.isEmpty())
        return false; // a register on a server is on no drive of this computer
    // Compares the volume found for the register with the one asked about; when no volume is
    // found, the answer is false and the drive is not excluded.
    const std::optional<MountedVolume> holder = volumeHolding(volumes, registerPath);
    return holder && sameFolder(holder->rootPath, root);
}

// drive_conn + letter: a folder is not enough, a drive must be mounted there.
DriveChoice configuredDrive(const QString& answer, const QString& drivePrefix,
                            const QList<MountedVolume>& volumes, const QString& registerPath,
                            const QString& programFolder)
{
    // The prefix and the letter are joined with nothing between them, so "/mnt/" and "e" give
    // "/mnt/E", while "/mnt/drive" would give "/mnt/driveE".
    const QString folder = QDir::cleanPath(resolveInFolder(programFolder, drivePrefix + answer.toUpper()));
    const QString shown = QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isDir())
        return {{}, missingDrive(answer) + QStringLiteral(" (cartella cercata: %1)").arg(shown)};
    // The folder may be a symbolic link to the mount point, while the volume list may hold the
    // real path, so both spellings are compared.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const auto mounted = std::find_if(volumes.begin(), volumes.end(), [&](const MountedVolume& v) {
        return sameFolder(v.rootPath, folder) || sameFolder(v.rootPath, canonical);
    });
    if (mounted == volumes.end())
        return {{},
                QStringLiteral("Unità - %1 - nessuna pennetta o disco esterno è collegato alla "
                               "cartella %2: la copia finirebbe sul disco del computer. Inserire "
                               "l'unità di destinazione e ripetere l'operazione.")
                    .arg(answer.toUpper(), shown)};
    if (holdsRegister(volumes, mounted->rootPath, registerPath))
        return {{},
                QStringLiteral("Unità - %1 - la cartella %2 è sull'unità che contiene il "
                               "registro: la copia di salvataggio va fatta su un'altra unità "
                               "(pennetta, disco esterno).")
                    .arg(answer.toUpper(), shown)};
    if (!mounted->ready || mounted->readOnly)
        return {{},
                QStringLiteral("Unità - %1 - l'unità collegata alla cartella %2 non è pronta o "
                               "è di sola lettura.")
                    .arg(answer.toUpper(), shown)};
    // Returns the configured folder as spelled, not the mount point it was matched with.
    return {folder, {}};
}

} // namespace

QList<BackupDrive> backupDrives(const QList<MountedVolume>& volumes, const QString& registerPath)
{
    QList<MountedVolume> usable;
    for (const MountedVolume& volume : volumes) {
        const QString root = QDir::cleanPath(volume.rootPath);
        if (volume.ready && !volume.readOnly && !isSystemVolume(root) && !isMemoryOrImage(volume) &&
            !holdsRegister(volumes, volume.rootPath, registerPath))
            usable.append(volume);
    }
    // Sorting makes the letters depend on the mount points and not on the order the system lists
    // them. It is a plain text order: "/media/USB10" comes before "/media/USB2".
    std::sort(usable.begin(), usable.end(), [](const MountedVolume& a, const MountedVolume& b) {
        return a.rootPath < b.rootPath;
    });
    QList<BackupDrive> drives;
    for (const MountedVolume& volume : usable) {
        // The letter follows from how many drives are already in the list: the first gets E, the
        // third G. Z is reached at the 22nd, and volumes after that are left out.
        const QChar letter(char16_t(u'E' + drives.size()));
        if (letter > QChar(u'Z'))
            break;
        drives.append({letter, QDir::cleanPath(volume.rootPath), labelOf(volume)});
    }
    return drives;
}

QString driveLine(const BackupDrive& drive)
{
    return QStringLiteral("%1 = %2 (%3)")
        .arg(drive.letter, drive.label, QDir::toNativeSeparators(drive.rootPath));
}

std::optional<QString> configuredDrivePrefix(const QString& programFolder)
{
    Cini ini;
    ini.setFileName(configurationPath(programFolder));
    ini.setApplicationKey(QStringLiteral("db_remoto"));
    // An empty value is read as no value: the mounted drives are offered then.
    const QString prefix = ini.GetText(QStringLiteral("drive_conn")).value_or(QString()).trimmed();
    if (prefix.isEmpty())
        return std::nullopt;
    return prefix;
}

// Exactly one part of the result is filled: the folder on success, the message on refusal. The
// volumes should be the same ones the user was shown, because the letters are worked out again
// here and a drive added or removed in between can shift them.
DriveChoice chooseDrive(const QString& answer, const std::optional<QString>& drivePrefix,
                        const QList<MountedVolume>& volumes, const QString& registerPath,
                        const QString& programFolder)
{
    // Only a letter: a colon, a separator or a dot would let the answer name any folder.
    // Anchored as a whole: a plain "$" would also accept a letter followed by a line break.
    static const QRegularExpression oneLetter(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]")));
    // An empty answer fails here as well, so the at(0) further down has a character to read.
    if (!oneLetter.match(answer).hasMatch())
        return {{}, missingDrive(answer)};
#ifdef Q_OS_WIN
    Q_UNUSED(drivePrefix);
    Q_UNUSED(volumes);
    Q_UNUSED(registerPath);
    Q_UNUSED(programFolder);
    // "e" becomes "E:/"; without the slash, Windows would take it as the current folder of that
    // drive.
    const QString root = answer.toUpper() + QStringLiteral(":/");
    if (!QFileInfo(root).isDir())
        return {{}, missingDrive(answer)};
    return {root, {}};
#else
    // A configured prefix settles the matter: if its folder is refused, the mounted drives are not
    // tried instead, since the same letter could mean another drive there.
    if (drivePrefix)
        return configuredDrive(answer, *drivePrefix, volumes, registerPath, programFolder);
    for (const BackupDrive& drive : backupDrives(volumes, registerPath))
        if (drive.letter == answer.at(0).toUpper())
            return {drive.rootPath, {}};
    return {{}, missingDrive(answer)};
#endif
}

} // namespace brevandia
