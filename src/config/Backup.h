#pragma once

#include "config/ConnectionSettings.h"
#include "data/engine/RegisterAddress.h"

#include <QDate>
#include <QString>
#include <optional>

namespace brevandia {

// What a backup copies: the register file and its pictures folder.
struct BackupSource
{
    QString databasePath; // the SQLite file; empty for a register on a server
    QString picturesFolder;
    std::optional<RegisterAddress> server; // a register on a PostgreSQL server

    RegisterAddress address() const
    {
        return server ? *server : RegisterAddress::sqlite(databasePath);
    }

    static BackupSource fromSettings(const ConnectionSettings& settings,
                                     const QString& programFolder);
};

// The folder made at the root of the chosen drive.
inline const QString kBackupFolderName = QStringLiteral("BackupRendicontazione");

// "BackupRendicontazione al DD-MM-YYYY" followed by the register file's own extension
// (".sqlite" for the copy of a register on a server, which is a SQLite file).
QString backupFileName(QDate day, const QString& databasePath);

// Copies the register and its pictures into `folder` (created when missing): a checked
// snapshot of the register under backupFileName(day), and the pictures into `folder`/images,
// replacing files of the same name and keeping the others. Older register copies in the
// folder are deleted only once the new one is in place; a failure at any step leaves the
// folder's older copy as it was and removes the files of the failed attempt. Returns the
// path of the new copy; throws Failure.
QString backupInto(const QString& folder, const BackupSource& source, QDate day);

} // namespace brevandia
