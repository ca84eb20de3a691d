#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace brevandia {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString resolveInFolder(const QString& folder, const QString& path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(QDir(folder).filePath(path));
}

} // namespace brevandia
