/*
 * Turns the db_remoto section of agg.ini into strings and derives from them where the register,
 * pictures, logo and signature lie. The reader fills the fields once; the other methods compute
 * from them on each call without going back to agg.ini. The provider test decides between a file
 * and a server, both for the register's address and for the pictures folder.
 */
#include "config/ConnectionSettings.h"

#include "config/Cini.h"
#include "platform/ProgramFolder.h"

#include <QDir>

namespace brevandia {

namespace {
const QString kSection = QStringLiteral("db_remoto");
const QString kMissing = QStringLiteral("p");
} // namespace

QString configurationPath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("agg.ini"));
}

ConnectionSettings ConnectionSettings::read(const QString& programFolder)
{
    Cini ini;
    // The name must be set before readOnce: changing it later drops what was read.
    ini.setFileName(configurationPath(programFolder));
    ini.setApplicationKey(kSection);
    ini.readOnce(); // seven keys, one read of the file
    ConnectionSettings settings;
    settings.prov_conn = ini.GetValue(QStringLiteral("prov_conn"), kMissing);
    settings.ip_conn = ini.GetValue(QStringLiteral("ip_conn"), kMissing);
    settings.uid_conn = ini.GetValue(QStringLiteral("uid_conn"), kMissing);
    settings.pwd_conn = ini.GetValue(QStringLiteral("pwd_conn"), kMissing);
    settings.db_conn = ini.GetValue(QStringLiteral("db_conn"), kMissing);
    settings.logo_conn = ini.GetValue(QStringLiteral("logo_conn"), kMissing);
    settings.image_conn = ini.GetValue(QStringLiteral("image_conn"), kMissing);
    return settings;
}

QString ConnectionSettings::connectionText() const
{
    // The data source is the raw text of the two keys, not resolved against the program folder.
    return QStringLiteral("Provider=") + prov_conn + QStringLiteral(";Data Source=") + ip_conn +
           db_conn + QStringLiteral(";User ID=") + uid_conn +
           QStringLiteral(";Persist Security Info=True;Jet OLEDB:Database Password=") + pwd_conn;
}

QString ConnectionSettings::databasePath(const QString& programFolder) const
{
    // No separator is added, so ip_conn must end with one: "./" and "registro.sqlite" give
    // "./registro.sqlite".
    return resolveInFolder(programFolder, ip_conn + db_conn);
}

bool ConnectionSettings::isServer() const
{
    // Any other value, including the "p" of a missing key, means an SQLite file.
    return prov_conn.trimmed().compare(QStringLiteral("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

RegisterAddress ConnectionSettings::registerAddress(const QString& programFolder) const
{
    if (!isServer())
        return RegisterAddress::sqlite(databasePath(programFolder));
    return RegisterAddress::postgres(ip_conn, db_conn.trimmed(), uid_conn.trimmed(), pwd_conn);
}

QString ConnectionSettings::picturesFolder(const QString& programFolder) const
{
    // ip_conn names a server then, not a folder: the pictures stay beside agg.ini.
    if (isServer())
        return resolveInFolder(programFolder, QStringLiteral("images"));
    return resolveInFolder(programFolder, ip_conn + QStringLiteral("images"));
}

QString ConnectionSettings::logoPath(const QString& programFolder) const
{
    return resolveInFolder(programFolder, logo_conn + QStringLiteral("Logo.jpg"));
}

QString ConnectionSettings::signaturePath(const QString& programFolder) const
{
    // The signature follows image_conn, not picturesFolder(): "./images/" gives
    // "./images/firma.jpg".
    return resolveInFolder(programFolder, image_conn + QStringLiteral("firma.jpg"));
}

} // namespace brevandia
