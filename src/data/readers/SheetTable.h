#pragma once

#include "data/values/Amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace brevandia {

// One cell of an exported table, with the kind a spreadsheet should read it as.
struct SheetCell
{
    enum class Kind { Empty, Text, Integer, Decimal, Money, Date, Hours };
    Kind kind = Kind::Empty;
    QString text;
    qint64 integer = 0; // Integer; Money in cents; Hours in minutes
    double decimal = 0; // Decimal
    QDate date;

    static SheetCell of(const QString& text) { return {Kind::Text, text, 0, 0, {}}; }
    static SheetCell whole(qint64 value) { return {Kind::Integer, {}, value, 0, {}}; }
    static SheetCell number(double value) { return {Kind::Decimal, {}, 0, value, {}}; }
    static SheetCell money(Amount amount) { return {Kind::Money, {}, amount.cents(), 0, {}}; }
    // Hours of service, shown and exported as hours and minutes.
    static SheetCell hours(qint64 minutes) { return {Kind::Hours, {}, minutes, 0, {}}; }
    static SheetCell day(const QDate& date)
    {
        return date.isValid() ? SheetCell{Kind::Date, {}, 0, 0, date} : SheetCell{};
    }
};

// A table as it goes to a file: a name (the sheet's, and part of the CSV file's), a header
// row and the rows.
struct SheetTable
{
    QString name;
    QStringList header;
    QList<QList<SheetCell>> rows;
};

// Takes tables a row at a time as they are read, so that a writer never holds a whole register.
// Tables come one after the other: begin, its rows, end.
class SheetSink
{
public:
    virtual ~SheetSink() = default;
    virtual void beginTable(const QString& name, const QStringList& header) = 0;
    virtual void row(const QList<SheetCell>& cells) = 0;
    virtual void endTable() = 0;

    // A table already in memory (the summaries), row by row.
    void table(const SheetTable& table)
    {
        beginTable(table.name, table.header);
        for (const QList<SheetCell>& cells : table.rows)
            row(cells);
        endTable();
    }
};

} // namespace brevandia
