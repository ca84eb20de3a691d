#pragma once

#include <QString>
#include <QStringList>

namespace brevandia {

// The folder of the running executable.
QString programFolder();

// Where the program keeps agg.ini: the folder after `--cartella` when given; else the
// executable's own folder when it holds agg.ini (a portable copy, as on a stick); else the
// user's data folder. Nothing the user owns goes under the build or install folders.
QString chooseProgramFolder(const QStringList& arguments, const QString& executableFolder,
                            const QString& userDataFolder);
// The same for the running program.
QString programFolderFor(const QStringList& arguments);

// `path` taken relative to `folder` when it is not absolute; kept as typed otherwise.
QString resolveInFolder(const QString& folder, const QString& path);

} // namespace brevandia
