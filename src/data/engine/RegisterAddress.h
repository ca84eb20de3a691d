#pragma once

#include <QString>

namespace brevandia {

// The two engines a register can live on: a SQLite file (the embedded default) or a
// PostgreSQL database shared by several computers.
enum class RegisterEngine { SQLite, PostgreSQL };

// Where a register is and how to reach it. The password is kept for the connection only:
// describe() and every message leave it out.
struct RegisterAddress
{
    RegisterEngine engine = RegisterEngine::SQLite;
    QString path;     // SQLite: the register file
    QString host;     // PostgreSQL: server name or address; empty or a folder: the local socket
    int port = 0;     // 0: the server's default port
    QString database; // PostgreSQL: the database name
    QString user;
    QString password;

    static RegisterAddress sqlite(const QString& path);
    // From ip_conn-style text: "host", "host:port", "[::1]:5432", a socket folder or empty.
    static RegisterAddress postgres(const QString& hostText, const QString& database,
                                    const QString& user, const QString& password);

    bool isSqlite() const { return engine == RegisterEngine::SQLite; }
    // "il file /x/registro.sqlite" or "il database registro sul server host:5432", for
    // messages; never the password.
    QString describe() const;
    // The server alone ("host:5432", "socket locale"), for messages.
    QString serverText() const;
};

} // namespace brevandia
