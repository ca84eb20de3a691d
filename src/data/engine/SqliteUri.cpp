/*
 * Builds both URIs through one helper that makes the path absolute and appends the mode.
 */
#include "data/engine/SqliteUri.h"

#include <QFileInfo>
#include <QUrl>

namespace brevandia {

namespace {

QString uriWithMode(const QString& path, const QString& mode)
{
    // QUrl encodes a ? or # in the file name, which would otherwise end the path.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=") + mode);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

QString readOnlyUri(const QString& path)
{
    return uriWithMode(path, QStringLiteral("ro"));
}

QString readWriteUri(const QString& path)
{
    return uriWithMode(path, QStringLiteral("rw"));
}

} // namespace brevandia
