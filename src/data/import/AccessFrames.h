#pragma once

#include "data/import/MemorySource.h"
#include "data/import/TableSource.h"

#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace brevandia::import {

// The tables of an Access file as the reader process hands them over on its output: UTF-8
// lines, one a table, column or row, values escaped so that a tab or line break inside a text
// never splits it; a last line says the answer is whole. A reader that stops half way (killed,
// crashed) leaves no such line, and the answer is refused, never taken in part.
//
//   BREVANDIA-ACCESS 1
//   T <rows>\t<table>          C <kind>\t<column>          R <value>\t<value>...
//   F <message>                (the reader refused the file, in Italian)
//   E <tables>
namespace AccessFrames {

// Writes every table of `source` to `out`; `table` is called as each table begins.
void write(const TableSource& source, QIODevice& out,
           const std::function<void(const QString& table)>& table = {});
// The line that carries the reader's refusal.
QByteArray failureLine(const QString& message);

} // namespace AccessFrames

// The tables read back from the reader's output, fed as it arrives.
class FramedSource final : public TableSource
{
public:
    // Takes the next piece of output; throws Failure when the lines are not a reader's answer
    // or carry its refusal.
    void feed(const QByteArray& bytes);
    // The output has ended: throws Failure unless it was a whole answer.
    void finish();
    bool complete() const { return complete_; }

    // The table being read and its rows so far, for progress.
    QString currentTable() const;
    qint64 currentRows() const;
    qint64 currentDeclared() const;

    QStringList tables() const override;
    QList<SourceColumn> columns(const QString& table) const override;
    qint64 rowCount(const QString& table) const override;
    void readRows(const QString& table,
                  const std::function<void(const SourceRow&)>& row) const override;

private:
    // The table whose lines are arriving: what its T line declared and how far it has come.
    struct Arriving
    {
        QString name;
        qint64 declared = 0;
        qint64 rows = 0;
        QList<SourceColumn> columns;
        bool stored = false; // its columns are in read_, rows go there as they come
    };
    void line(QByteArrayView text);
    void storeTable();
    void closeTable();
    void requireTable(const QString& name) const;

    QByteArray pending_;
    MemorySource read_; // the tables as they arrive
    std::optional<Arriving> current_;
    qsizetype tableCount_ = 0;
    bool started_ = false;
    bool complete_ = false;
};

} // namespace brevandia::import
