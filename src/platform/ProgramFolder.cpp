/*
 * Picks the folder that holds the program's settings and resolves paths against a folder.
 * programFolderFor passes the running program's own folders to chooseProgramFolder, which takes
 * them as arguments and so can be run on others.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace brevandia {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString chooseProgramFolder(const QStringList& arguments, const QString& executableFolder,
                            const QString& userDataFolder)
{
    const QString option = QStringLiteral("--cartella");
    // Index 0 is the program's own name. The first option with a value wins; a --cartella standing
    // last, with nothing after it, is passed over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == option && i + 1 < arguments.size())
            return QDir(arguments.at(i + 1)).absolutePath();
        // --cartella=dati gives "dati", made absolute against the current directory.
        if (argument.startsWith(option + QChar('=')))
            return QDir(argument.mid(option.size() + 1)).absolutePath();
    }
    if (QFileInfo::exists(QDir(executableFolder).filePath(QStringLiteral("agg.ini"))))
        return executableFolder;
    return userDataFolder;
}

QString programFolderFor(const QStringList& arguments)
{
    return chooseProgramFolder(arguments, programFolder(),
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString resolveInFolder(const QString& folder, const QString& path)
{
    // An empty path stays empty instead of turning into the folder itself.
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(QDir(folder).filePath(path));
}

} // namespace brevandia
