#pragma once

#include "data/readers/SheetTable.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

namespace brevandia {

// Cells written straight into the UTF-8 bytes of a CSV field and of a spreadsheet's
// <table:table-cell>, without a QString or an XML writer per cell: what millions of rows need.
// The texts of numbers, amounts, dates and hours come from the formatters that the rest of the
// program shows them with, kept for the values met last (the rows of a register repeat few
// dates, amounts and hours), so the files are those of the formatters, only made faster.
class CellBytes
{
public:
    CellBytes();
    ~CellBytes();
    CellBytes(const CellBytes&) = delete;
    CellBytes& operator=(const CellBytes&) = delete;

    // The field as the CSV file holds it: formula starts marked, quoted where it must be.
    void appendCsv(QByteArray& out, const SheetCell& cell);
    // The field before quoting, as text.
    QString csvText(const SheetCell& cell);
    // The whole <table:table-cell> element.
    void appendOds(QByteArray& out, const SheetCell& cell);

private:
    struct Texts;
    struct Slot;
    // The texts of a number, amount, date or hours value, made once and kept in a small table.
    const Texts& textsOf(const SheetCell& cell);
    static Texts make(const SheetCell& cell);

    std::unique_ptr<std::array<Slot, 1024>> slots_;
};

// UTF-8 of a text as QString::toUtf8 gives it, appended; with `xml`, escaped as Qt's XML writer
// escapes character data (<, >, & and " as entities; characters XML cannot hold left out); with
// `doubleQuotes`, each " doubled as in a quoted CSV field.
void appendUtf8(QByteArray& out, QStringView text, bool xml = false, bool doubleQuotes = false);

} // namespace brevandia
