/*
 * Turns a SheetTable into the bytes of a CSV file, the header through the helpers here and the
 * rows through CellBytes. One CellBytes serves a whole table, so the texts it keeps are reused
 * from row to row. A caller that writes in pieces calls csvStart once and then appendCsvRow for
 * each row, while writeCsv builds the whole file in memory first.
 */
#include "export/CsvFile.h"

#include "data/readers/SummaryTables.h"
#include "platform/AtomicWrite.h"


namespace brevandia {

namespace {

// Inner quotes are doubled before the outer pair goes on: 5" tubo becomes "5"" tubo", while a
// field without separator, quote or line break comes back unchanged.
QString quoted(const QString& field)
{
    if (!field.contains(QChar(';')) && !field.contains(QChar('"')) &&
        !field.contains(QChar('\n')) && !field.contains(QChar('\r')))
        return field;
    QString doubled = field;
    doubled.replace(QChar('"'), QStringLiteral("\"\""));
    return QChar('"') + doubled + QChar('"');
}

QString textField(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return QChar('\'') + text;
    return text;
}

} // namespace

QString csvField(const SheetCell& cell)
{
    CellBytes bytes;
    return bytes.csvText(cell);
}

QByteArray csvStart(const QStringList& header)
{
    QString text;
    for (const QString& name : header) {
        if (!text.isEmpty())
            text += QChar(';');
        // Marked first, quoted second, so the apostrophe lands inside the quotes: =A;B becomes
        // "'=A;B".
        text += quoted(textField(name));
    }
    text += QStringLiteral("\r\n");
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void appendCsvRow(QByteArray& out, const QList<SheetCell>& cells, CellBytes& bytes)
{
    bool first = true;
    for (const SheetCell& cell : cells) {
        if (!first)
            out.append(';');
        first = false;
        bytes.appendCsv(out, cell);
    }
    out.append("\r\n", 2);
}

void appendCsvRow(QByteArray& out, const QList<SheetCell>& cells)
{
    CellBytes bytes;
    appendCsvRow(out, cells, bytes);
}

QByteArray csvBytes(const SheetTable& table)
{
    QByteArray bytes = csvStart(table.header);
    CellBytes cells;
    for (const QList<SheetCell>& row : table.rows)
        appendCsvRow(bytes, row, cells);
    return bytes;
}

void writeCsv(const SheetTable& table, const QString& path)
{
    // The rows hold volunteers' names: the owner's only, as the register.
    replaceFileAtomically(path, csvBytes(table), FileAccess::OwnerOnly);
}

} // namespace brevandia
