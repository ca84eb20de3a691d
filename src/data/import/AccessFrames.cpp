/*
 * Turns a source of tables into escaped text lines and builds a source from such lines again. The
 * writer sends a table's row count and columns ahead of its rows, and closes with the number of
 * tables, so the reading side can check what it gets. There, bytes collect in a buffer, each whole
 * line moves a small state machine on, and the tables gather in a source held in memory, which
 * answers the queries. finish() belongs after the last feed(): only then is it known that nothing
 * was cut off.
 */
#include "data/import/AccessFrames.h"

#include "platform/Failure.h"

#include <QFileDevice>
#include <optional>

namespace brevandia::import {

namespace {

// Both sides use this one constant, and the reading side compares the whole line: output that
// opens in any other way is refused at once, unless it is a refusal.
const QByteArray kHeader = QByteArrayLiteral("BREVANDIA-ACCESS 1");
// The reader's progress reaches the window this often while a table's rows are written.
constexpr qint64 kFlushEvery = 200;

// The letters that stand for the kinds in C lines. kindOf() searches through this same function,
// so the two directions cannot drift apart.
QByteArray kindCode(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
        return "t";
    case ColumnKind::Integer:
        return "i";
    case ColumnKind::Real:
        return "r";
    case ColumnKind::Currency:
        return "c";
    case ColumnKind::DateTime:
        return "d";
    case ColumnKind::YesNo:
        return "y";
    case ColumnKind::Binary:
        return "b";
    }
    return "b";
}

std::optional<ColumnKind> kindOf(QByteArrayView code)
{
    // A new kind needs an entry here as well as a case in kindCode(), or its columns would be
    // written but refused when read back.
    static const QList<ColumnKind> all{
        ColumnKind::Text,     ColumnKind::Integer, ColumnKind::Real,  ColumnKind::Currency,
        ColumnKind::DateTime, ColumnKind::YesNo,   ColumnKind::Binary};
    for (ColumnKind kind : all)
        if (code == kindCode(kind))
            return kind;
    return std::nullopt;
}

// Backslash escapes keep a value on its line; "\N" alone is NULL, apart from the text "N".
QByteArray escaped(const QString& text)
{
    QByteArray result;
    // In UTF-8 the bytes of a character beyond ASCII are all 0x80 or higher, so none of them can
    // be taken for a tab, a line break or a backslash.
    const QByteArray utf8 = text.toUtf8();
    result.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\\':
            result += "\\\\";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        default:
            result += c;
        }
    }
    return result;
}

QByteArray escaped(const SourceValue& value)
{
    // A text that itself reads \N goes out with its backslash doubled, as \\N, and so stays apart
    // from the NULL mark.
    return value.null ? QByteArrayLiteral("\\N") : escaped(value.text);
}

Failure brokenAnswer()
{
    return Failure(
        QStringLiteral("Il file Access è danneggiato o non leggibile: il lettore ha dato "
                       "una risposta non valida."));
}

// The reverse of escaped(). Returns nothing for an escape that escaped() does not write, which the
// callers turn into a broken answer.
std::optional<QString> unescaped(QByteArrayView field)
{
    QByteArray utf8;
    utf8.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\') {
            utf8 += c;
            continue;
        }
        // Moves on to the character after the backslash; a field that ends here was cut in the
        // middle of an escape.
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\':
            utf8 += '\\';
            break;
        case 't':
            utf8 += '\t';
            break;
        case 'n':
            utf8 += '\n';
            break;
        case 'r':
            utf8 += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return QString::fromUtf8(utf8);
}

SourceValue valueOf(QByteArrayView field)
{
    // Tested before unescaping, which knows no escape N and would refuse the mark as damaged.
    if (field == QByteArrayView("\\N"))
        return SourceValue::none();
    const std::optional<QString> text = unescaped(field);
    if (!text)
        throw brokenAnswer();
    return SourceValue::of(*text);
}

// Refuses negative numbers, empty text and digits followed by anything else, such as "12x".
qint64 countOf(QByteArrayView text)
{
    bool ok = false;
    const qint64 count = text.toLongLong(&ok);
    if (!ok || count < 0)
        throw brokenAnswer();
    return count;
}

void put(QIODevice& out, const QByteArray& line)
{
    if (out.write(line) != line.size() || out.write("\n", 1) != 1)
        throw Failure(QStringLiteral("Le righe del file Access non si possono consegnare: %1")
                          .arg(out.errorString()));
}

void flush(QIODevice& out)
{
    // Only file devices are flushed; any other device, such as a memory buffer, is passed over.
    if (auto* file = qobject_cast<QFileDevice*>(&out))
        file->flush();
}

} // namespace

namespace AccessFrames {

void write(const TableSource& source, QIODevice& out,
           const std::function<void(const QString& table)>& table)
{
    put(out, kHeader);
    const QStringList names = source.tables();
    for (const QString& name : names) {
        if (table)
            table(name);
        const QList<SourceColumn> columns = source.columns(name);
        // A table Soci with 3 rows gives "T 3", a tab and "Soci". The count is a promise:
        // closeTable() refuses the answer if the rows that follow are more or fewer.
        put(out, "T " + QByteArray::number(source.rowCount(name)) + '\t' + escaped(name));
        for (const SourceColumn& column : columns)
            put(out, "C " + kindCode(column.kind) + '\t' + escaped(column.name));
        // Sends the table's name and size on before its rows, so that progress can show them while
        // the first rows are still being read.
        flush(out);
        qint64 rows = 0;
        source.readRows(name, [&](const SourceRow& row) {
            QByteArray line = "R ";
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (i > 0)
                    line += '\t';
                line += escaped(row[i]);
            }
            put(out, line);
            if (++rows % kFlushEvery == 0)
                flush(out);
        });
    }
    put(out, "E " + QByteArray::number(names.size()));
    flush(out);
}

// Brings its own line break, unlike the lines given to put(). The message must not be empty:
// line() takes an F line without text for a broken answer.
QByteArray failureLine(const QString& message)
{
    return "F " + escaped(message) + '\n';
}

} // namespace AccessFrames

// A piece may end anywhere, even inside a character: the part after the last line break waits in
// pending_. Fed "R 1" and then "2" with a line break, the first call handles nothing and the
// second reads the row "12".
void FramedSource::feed(const QByteArray& bytes)
{
    pending_ += bytes;
    qsizetype start = 0;
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
        // The view points into pending_, so the handled lines are removed only after the loop.
        // When line() throws they are still there: a source that has thrown cannot be fed any
        // further.
        line(QByteArrayView(pending_).sliced(start, end - start));
        start = end + 1;
    }
    pending_.remove(0, start);
}

void FramedSource::finish()
{
    if (!complete_ || !pending_.isEmpty())
        throw Failure(
            QStringLiteral("Il file Access è danneggiato o non leggibile: il lettore si è "
                           "fermato prima della fine."));
}

void FramedSource::line(QByteArrayView text)
{
    // Nothing may follow the E line, not even a refusal.
    if (complete_)
        throw brokenAnswer();
    // A refusal can come first: the file was refused before any table was read.
    if (text.startsWith("F ")) {
        const std::optional<QString> message = unescaped(text.sliced(2));
        if (!message || message->isEmpty())
            throw brokenAnswer();
        throw Failure(*message);
    }
    if (!started_) {
        if (text != QByteArrayView(kHeader))
            throw brokenAnswer();
        started_ = true;
        return;
    }
    if (text.size() < 2 || text[1] != ' ')
        throw brokenAnswer();
    const char tag = text[0];
    const QByteArrayView rest = text.sliced(2);
    if (tag == 'T') {
        // The previous table is checked and stored before current_ is overwritten.
        closeTable();
        const qsizetype tab = rest.indexOf('\t');
        if (tab < 0)
            throw brokenAnswer();
        const std::optional<QString> name = unescaped(rest.sliced(tab + 1));
        if (!name || name->isEmpty())
            throw brokenAnswer();
        current_ = Arriving{*name, countOf(rest.first(tab)), 0, {}, false};
        ++tableCount_;
        return;
    }
    // C, R and E lines all need a T line before them.
    if (!current_)
        throw brokenAnswer();
    Arriving& current = *current_;
    if (tag == 'C') {
        const qsizetype tab = rest.indexOf('\t');
        const std::optional<ColumnKind> kind = tab < 0 ? std::nullopt : kindOf(rest.first(tab));
        const std::optional<QString> name =
            tab < 0 ? std::nullopt : unescaped(rest.sliced(tab + 1));
        // The columns are fixed once a row has come, because storeTable() has handed them to read_
        // by then.
        if (!kind || !name || current.rows > 0)
            throw brokenAnswer();
        current.columns.append({*name, *kind});
        return;
    }
    if (tag == 'R') {
        SourceRow row;
        // The columns decide what an empty rest means: one empty text in a table with a single
        // column, no value at all in a table without columns.
        if (!current.columns.isEmpty()) {
            qsizetype start = 0;
            for (qsizetype tab = rest.indexOf('\t'); tab >= 0; tab = rest.indexOf('\t', start)) {
                row.append(valueOf(rest.sliced(start, tab - start)));
                start = tab + 1;
            }
            row.append(valueOf(rest.sliced(start)));
        } else if (!rest.isEmpty()) {
            throw brokenAnswer();
        }
        // A surplus row is refused as it comes; missing rows show only in closeTable().
        if (row.size() != current.columns.size() || current.rows >= current.declared)
            throw brokenAnswer();
        storeTable();
        read_.addRow(current.name, row);
        ++current.rows;
        return;
    }
    if (tag == 'E') {
        closeTable();
        if (countOf(rest) != tableCount_)
            throw brokenAnswer();
        complete_ = true;
        return;
    }
    throw brokenAnswer();
}

void FramedSource::storeTable()
{
    // Called for each row and again at the end of the table; the flag lets only the first call add
    // it.
    if (current_ && !current_->stored) {
        read_.addTable(current_->name, current_->columns);
        current_->stored = true;
    }
}

void FramedSource::closeTable()
{
    if (!current_)
        return;
    if (current_->rows != current_->declared)
        throw brokenAnswer();
    storeTable(); // a table without rows is a table still
}

QString FramedSource::currentTable() const
{
    // Stays on the last table after the E line; before the first T line the name is empty and both
    // counts are zero.
    return current_ ? current_->name : QString();
}

qint64 FramedSource::currentRows() const
{
    return current_ ? current_->rows : 0;
}

qint64 FramedSource::currentDeclared() const
{
    return current_ ? current_->declared : 0;
}

QStringList FramedSource::tables() const
{
    return read_.tables();
}

void FramedSource::requireTable(const QString& name) const
{
    // Compares names exactly, upper and lower case included. While lines are still arriving, a
    // table is found only once its first row or its end has come.
    if (!read_.tables().contains(name))
        throw Failure(QStringLiteral("Nel file Access non c'è la tabella %1.").arg(name));
}

QList<SourceColumn> FramedSource::columns(const QString& name) const
{
    requireTable(name);
    return read_.columns(name);
}

qint64 FramedSource::rowCount(const QString& name) const
{
    requireTable(name);
    return read_.rowCount(name);
}

void FramedSource::readRows(const QString& name,
                            const std::function<void(const SourceRow&)>& row) const
{
    requireTable(name);
    read_.readRows(name, row);
}

} // namespace brevandia::import
