#pragma once

#include "data/import/AccessImport.h"
#include "data/import/TableSource.h"

#include <memory>

namespace brevandia::import {

// An Access (Jet 3 or 4) file read through mdbtools' libmdb, read only. The file is checked
// first: a file that is not Access, a newer .accdb and a password-protected file are refused
// with an Italian message (Failure).
class MdbSource final : public TableSource
{
public:
    explicit MdbSource(const QString& path);
    ~MdbSource() override;
    MdbSource(const MdbSource&) = delete;
    MdbSource& operator=(const MdbSource&) = delete;

    QStringList tables() const override;
    QList<SourceColumn> columns(const QString& table) const override;
    qint64 rowCount(const QString& table) const override;
    void readRows(const QString& table,
                  const std::function<void(const SourceRow&)>& row) const override;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    QString path_;
};

// importAccessRegister from an Access .mdb file read through libmdb in this process (the
// windows read one in a child instead, under limits). Here, with libmdb, so that a program
// that never reads Access files in its own process does not load the library.
ImportReport importAccessFile(const QString& mdbPath, const QString& target,
                              const ImportOptions& options = {},
                              const ImportProgress& progress = {});

} // namespace brevandia::import
