/*
 * Turns a table into CSV bytes. csvBytes() takes the header row from csvStart() and calls
 * appendCsvRow() for the rows; a caller that streams rows uses those two directly, csvStart()
 * first. A cell passes through csvField(), which makes its text by kind, and then quoted(), which
 * protects the separators. writeCsv() puts the finished bytes in a file.
 */
#include "export/CsvFile.h"

#include "data/values/NumberText.h"
#include "data/readers/SummaryTables.h"
#include "platform/AtomicWrite.h"


namespace brevandia {

namespace {

QString quoted(const QString& field)
{
    if (!field.contains(QChar(';')) && !field.contains(QChar('"')) &&
        !field.contains(QChar('\n')) && !field.contains(QChar('\r')))
        return field;
    // Inner quotes are doubled before the outer pair goes on: a"b becomes "a""b".
    QString doubled = field;
    doubled.replace(QChar('"'), QStringLiteral("\"\""));
    return QChar('"') + doubled + QChar('"');
}

QString textField(const QString& text)
{
    // Only text cells and header titles come here, so a negative amount such as -0,05 keeps its
    // bare minus.
    static const QString formulaStarts = QStringLiteral("=+-@");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return QChar('\'') + text;
    return text;
}

QString moneyField(qint64 cents)
{
    // Integer division loses the sign when the whole part is 0: -5 cents gives 0 and 5, so the
    // sign is added by hand for "-0,05". With -150 the whole part is -1 and prints its own minus,
    // "-1,50".
    const qint64 whole = cents / 100;
    const qint64 part = qAbs(cents % 100);
    const QString sign = cents < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + QChar(',') +
           QStringLiteral("%1").arg(part, 2, 10, QChar('0'));
}

} // namespace

QString csvField(const SheetCell& cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Text:
        return textField(cell.text);
    case SheetCell::Kind::Integer:
        return QString::number(cell.integer);
    case SheetCell::Kind::Decimal:
        return NumberText::show(cell.decimal);
    case SheetCell::Kind::Money:
        return moneyField(cell.integer);
    case SheetCell::Kind::Date:
        return cell.date.toString(QStringLiteral("dd/MM/yyyy"));
    case SheetCell::Kind::Hours:
        return hoursMinutesText(cell.integer);
    case SheetCell::Kind::Empty:
        break;
    }
    return {};
}

QByteArray csvStart(const QStringList& header)
{
    QString text;
    for (const QString& name : header) {
        if (!text.isEmpty())
            text += QChar(';');
        text += quoted(textField(name));
    }
    text += QStringLiteral("\r\n");
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void appendCsvRow(QByteArray& out, const QList<SheetCell>& cells)
{
    QString text;
    // A flag rather than a test for empty text: an empty first cell adds nothing, yet a separator
    // must follow it, as in ";5".
    bool first = true;
    for (const SheetCell& cell : cells) {
        if (!first)
            text += QChar(';');
        first = false;
        text += quoted(csvField(cell));
    }
    text += QStringLiteral("\r\n");
    out += text.toUtf8();
}

QByteArray csvBytes(const SheetTable& table)
{
    QByteArray bytes = csvStart(table.header);
    for (const QList<SheetCell>& row : table.rows)
        appendCsvRow(bytes, row);
    return bytes;
}

void writeCsv(const SheetTable& table, const QString& path)
{
    // The rows hold volunteers' names: the owner's only, as the register.
    replaceFileAtomically(path, csvBytes(table), FileAccess::OwnerOnly);
}

} // namespace brevandia
