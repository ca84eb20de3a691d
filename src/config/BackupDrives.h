#pragma once

#include "platform/MountedVolumes.h"

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

namespace brevandia {

// A mounted external volume offered for the backup, with the letter that picks it.
struct BackupDrive
{
    QChar letter;
    QString rootPath;
    QString label;
};

// Where the answer to the drive question leads: the root folder of the chosen drive, or the
// warning that says why there is none.
struct DriveChoice
{
    QString root;
    QString warning;
};

// The volumes a backup may go to, lettered from E in the order of their folders: ready and
// writable, neither the root nor a system volume, and not the volume that holds the register.
QList<BackupDrive> backupDrives(const QList<MountedVolume>& volumes, const QString& registerPath);

// "E = CHIAVETTA (/media/anna/CHIAVETTA)".
QString driveLine(const BackupDrive& drive);

// The drive_conn of agg.ini: the folder that a letter is appended to, when the key is there.
std::optional<QString> configuredDrivePrefix(const QString& programFolder);

// The drive the typed answer picks. Only a single letter picks a drive. With a drive_conn in
// agg.ini the letter names the folder drive_conn + letter, which must be the root of a mounted
// volume other than the register's; without it the letter picks one of backupDrives(). On
// Windows the letter is the drive's own.
DriveChoice chooseDrive(const QString& answer, const std::optional<QString>& drivePrefix,
                        const QList<MountedVolume>& volumes, const QString& registerPath,
                        const QString& programFolder);

} // namespace brevandia
