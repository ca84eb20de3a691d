#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace brevandia::import {

// How an Access column holds its values. Each kind arrives as one canonical text (below), so
// the conversions never depend on the locale or on a binary double.
enum class ColumnKind {
    Text,     // Text and Memo: the text itself, UTF-8 decoded
    Integer,  // Byte, Integer, Long: "-12"
    Real,     // Single, Double: the shortest text that reads back the same number, "6.23"
    Currency, // exact, four decimals: "6.2300", "-1234.5000"
    DateTime, // "yyyy-MM-dd HH:mm:ss"
    YesNo,    // "1" or "0"
    Binary    // OLE objects, binary and replication ids: never converted
};

QString kindName(ColumnKind kind);

struct SourceColumn
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
};

struct SourceValue
{
    bool null = true;
    QString text;

    static SourceValue of(const QString& text) { return {false, text}; }
    static SourceValue none() { return {}; }
};

using SourceRow = QList<SourceValue>;

// A read-only set of tables: the Access file through libmdb, or rows built in code.
class TableSource
{
public:
    virtual ~TableSource() = default;
    virtual QStringList tables() const = 0;
    virtual QList<SourceColumn> columns(const QString& table) const = 0;
    virtual qint64 rowCount(const QString& table) const = 0;
    // Calls `row` for every row in stored order, values in the order of columns(). Throws
    // Failure when the table cannot be read.
    virtual void readRows(const QString& table,
                          const std::function<void(const SourceRow&)>& row) const = 0;
};

} // namespace brevandia::import
