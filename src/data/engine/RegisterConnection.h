#pragma once

#include "data/engine/RegisterAddress.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace brevandia {

// One named connection to the register, open for the life of the object (one per window
// instance): a SQLite file or a PostgreSQL database. The register must exist and carry the
// register schema: opening never creates one.
class RegisterConnection
{
public:
    // Throws Failure naming the path when the file is missing or is not a register.
    // An empty name picks a unique one.
    static std::unique_ptr<RegisterConnection> open(const QString& path,
                                                    const QString& connectionName = QString());
    // The register at `address`, on its engine. Throws Failure saying, in Italian, whether the
    // server is unreachable, refused the credentials or lacks the database.
    static std::unique_ptr<RegisterConnection> open(const RegisterAddress& address,
                                                    const QString& connectionName = QString());
    // A second connection on the register `checked` has just opened: a SQLite file is not
    // checked, set up and read through again (its schema is read when first queried), as
    // `checked` did all of that a moment ago on the same file; a server register is opened as
    // open() does. For connections that only read, beside one that writes.
    static std::unique_ptr<RegisterConnection> openBeside(const RegisterConnection& checked,
                                                          const QString& connectionName = QString());
    // A SQLite register that open() found damaged, opened as the file it is, nothing read from
    // it, neither checked nor brought up to date: for a restore to replace its pages.
    static std::unique_ptr<RegisterConnection> openDamaged(const QString& path);
    // The PostgreSQL database at `address`, whatever it holds (creating and copying a
    // register). Throws Failure as open() does when the server cannot be reached.
    static std::unique_ptr<RegisterConnection> openServerDatabase(const RegisterAddress& address);
    ~RegisterConnection();
    RegisterConnection(const RegisterConnection&) = delete;
    RegisterConnection& operator=(const RegisterConnection&) = delete;

    QSqlDatabase database() const;
    QString name() const { return name_; }
    // The SQLite file; empty for a register on a server.
    QString path() const { return address_.path; }
    const RegisterAddress& address() const { return address_; }

private:
    static std::unique_ptr<RegisterConnection> openFile(const QString& path,
                                                        const QString& connectionName);
    static std::unique_ptr<RegisterConnection> connectServer(const RegisterAddress& address,
                                                             const QString& connectionName);
    RegisterConnection(QString name, RegisterAddress address)
        : name_(std::move(name)), address_(std::move(address))
    {
    }

    QString name_;
    RegisterAddress address_;
};

// The schema version this build reads and writes (SQLite: PRAGMA user_version).
constexpr int kSchemaVersion = 9;

} // namespace brevandia
