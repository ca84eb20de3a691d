#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace brevandia {

// A query on a SQLite connection read forward straight from SQLite, for reading many rows
// (the export): Qt's driver turns every value into UTF-16 and a QVariant first, which costs
// more than SQLite's own reading. Values read as the QVariant Qt's driver would have made;
// a failure throws the DatabaseFailure exec() throws.
class SqliteRows
{
public:
    // The current row's column `index`, read as QVariant reads (isNull, toLongLong, toDouble,
    // toString), so that code written for a QVariant takes it unchanged.
    class Value
    {
    public:
        Value(sqlite3_stmt* statement, int index) : statement_(statement), index_(index) {}
        bool isNull() const;
        qint64 toLongLong() const;
        double toDouble() const;
        QString toString() const;
        // What Qt's driver holds for it.
        QVariant variant() const;

    private:
        int type() const;
        sqlite3_stmt* statement_;
        int index_;
    };

    // `db` must be an open SQLite connection; `values` bind the `?` placeholders in order.
    SqliteRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
    ~SqliteRows();
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    bool next();
    Value value(int index) const { return {statement_, index}; }

private:
    [[noreturn]] void fail(const QString& during) const;

    QSqlDatabase db_;
    sqlite3* handle_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace brevandia
