#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace brevandia {

// One named connection to the SQLite register file, open for the life of the object (one per
// window instance). The file must exist and carry the register schema: opening never creates
// a file.
class RegisterConnection
{
public:
    // Throws Failure naming the path when the file is missing or is not a register.
    // An empty name picks a unique one.
    static std::unique_ptr<RegisterConnection> open(const QString& path,
                                                    const QString& connectionName = QString());
    ~RegisterConnection();
    RegisterConnection(const RegisterConnection&) = delete;
    RegisterConnection& operator=(const RegisterConnection&) = delete;

    QSqlDatabase database() const;
    QString name() const { return name_; }
    QString path() const { return path_; }

private:
    RegisterConnection(QString name, QString path) : name_(std::move(name)), path_(std::move(path)) {}

    QString name_;
    QString path_;
};

// The schema version this build reads and writes (PRAGMA user_version).
constexpr int kSchemaVersion = 3;

} // namespace brevandia
