#pragma once

#include "data/engine/RegisterAddress.h"

#include <QString>

namespace brevandia {

// The seven keys of section db_remoto of agg.ini, as a window reads them when it loads.
struct ConnectionSettings
{
    QString prov_conn;
    QString ip_conn;
    QString uid_conn;
    QString pwd_conn;
    QString db_conn;
    QString logo_conn;
    QString image_conn;

    // Reads `programFolder`/agg.ini; a missing key reads "p".
    static ConnectionSettings read(const QString& programFolder);

    // "Provider=...;Data Source=...;User ID=...;Persist Security Info=True;Jet OLEDB:Database
    // Password=...". It holds the password: never show or log it.
    QString connectionText() const;

    // ip_conn followed by db_conn, taken relative to the program folder when not absolute.
    QString databasePath(const QString& programFolder) const;
    // prov_conn is PostgreSQL (in any case).
    bool isServer() const;
    // Where the register is: the SQLite file of databasePath(), or with prov_conn=PostgreSQL
    // the server of ip_conn ("host", "host:port", empty or a folder for the local socket), the
    // database db_conn and the credentials uid_conn and pwd_conn.
    RegisterAddress registerAddress(const QString& programFolder) const;
    // ip_conn followed by "images".
    QString picturesFolder(const QString& programFolder) const;
    QString logoPath(const QString& programFolder) const;
    QString signaturePath(const QString& programFolder) const;
};

QString configurationPath(const QString& programFolder);

} // namespace brevandia
