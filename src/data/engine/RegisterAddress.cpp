#include "data/engine/RegisterAddress.h"

#include <QDir>
#include <QRegularExpression>

namespace brevandia {

RegisterAddress RegisterAddress::sqlite(const QString& path)
{
    RegisterAddress address;
    address.path = path;
    return address;
}

RegisterAddress RegisterAddress::postgres(const QString& hostText, const QString& database,
                                          const QString& user, const QString& password)
{
    RegisterAddress address;
    address.engine = RegisterEngine::PostgreSQL;
    address.database = database;
    address.user = user;
    address.password = password;
    QString host = hostText.trimmed();
    // A port after the last colon: "host:5432", "[::1]:5432", "/run/postgresql:5433". A bare
    // IPv6 address has several colons and keeps them all.
    static const QRegularExpression bracketed(QStringLiteral("^\\[([^\\]]*)\\](?::([0-9]{1,5}))?$"));
    static const QRegularExpression withPort(QStringLiteral("^([^:]*):([0-9]{1,5})$"));
    if (const QRegularExpressionMatch match = bracketed.match(host); match.hasMatch()) {
        host = match.captured(1);
        address.port = match.captured(2).toInt();
    } else if (const QRegularExpressionMatch match = withPort.match(host); match.hasMatch()) {
        host = match.captured(1);
        address.port = match.captured(2).toInt();
    }
    // A folder means a server on this computer, reached through its Unix socket: an absolute
    // one names the socket's folder, a relative one (such as "./") the default folder.
    if (host.startsWith(QChar('/')))
        address.host = QDir::cleanPath(host);
    else if (!(host.isEmpty() || host.startsWith(QChar('.')) || host.endsWith(QChar('/')) ||
               host.endsWith(QChar('\\'))))
        address.host = host;
    return address;
}

QString RegisterAddress::serverText() const
{
    if (host.isEmpty() || host.startsWith(QChar('/')))
        return port > 0 ? QStringLiteral("socket locale, porta %1").arg(port)
                        : QStringLiteral("socket locale");
    return port > 0 ? QStringLiteral("%1:%2").arg(host).arg(port) : host;
}

QString RegisterAddress::describe() const
{
    if (isSqlite())
        return QStringLiteral("il file %1").arg(QDir::toNativeSeparators(path));
    return QStringLiteral("il database \"%1\" sul server PostgreSQL %2").arg(database, serverText());
}

} // namespace brevandia
