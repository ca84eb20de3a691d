/*
 * Steps one prepared SQLite statement over the handle borrowed from a Qt connection. The
 * constructor prepares and binds, next() moves to a row, and the Value objects handed out read
 * that row's columns in place, each by its storage class. A Value holds no data of its own, so it
 * must be read before the following next() and while its SqliteRows lives. Errors leave through
 * fail(), which throws.
 */
#include "data/engine/SqliteRows.h"

#include "data/engine/Sql.h"
#include "data/engine/SqliteHandle.h"

#include <QSqlError>

#include <sqlite3.h>

namespace brevandia {

namespace {

// Qt's decoding of SQLite's UTF-8 is SQLite's own (sqlite3_column_text16, as Qt's driver
// reads) for well-formed text but for U+FFFE and U+FFFF, which SQLite turns into U+FFFD; and
// ill-formed bytes each decoder reads its own way, Qt's always giving U+FFFD. So a text with
// none of the three (the last code units there are) after Qt's decoding reads the same both ways.
bool readsAlikeBothWays(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0xFFFD)
            return false;
    return true;
}

// The UTF-8 reading is tried first and kept when both decoders must agree; otherwise SQLite's own
// UTF-16 conversion decides. In each reading the text is asked for before its length, because the
// byte count refers to the encoding last requested.
QString textOf(sqlite3_stmt* statement, int index)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    QString text = QString::fromUtf8(bytes, sqlite3_column_bytes(statement, index));
    if (readsAlikeBothWays(text))
        return text;
    // This call may convert the column in place and so invalidate `bytes`; `text` is already a
    // copy. The length comes in bytes, so 6 bytes make 3 QChars.
    const auto* units = static_cast<const QChar*>(sqlite3_column_text16(statement, index));
    return QString(units, sqlite3_column_bytes16(statement, index) / qsizetype(sizeof(QChar)));
}

} // namespace

int SqliteRows::Value::type() const
{
    return sqlite3_column_type(statement_, index_);
}

bool SqliteRows::Value::isNull() const
{
    return type() == SQLITE_NULL;
}

// An integer column is read directly; other storage classes go through variant() and QVariant's
// conversion, so the text "12" gives 12 and a null gives 0.
qint64 SqliteRows::Value::toLongLong() const
{
    return type() == SQLITE_INTEGER ? sqlite3_column_int64(statement_, index_)
                                    : variant().toLongLong();
}

double SqliteRows::Value::toDouble() const
{
    return type() == SQLITE_FLOAT ? sqlite3_column_double(statement_, index_)
                                  : variant().toDouble();
}

QString SqliteRows::Value::toString() const
{
    return type() == SQLITE_TEXT ? textOf(statement_, index_) : variant().toString();
}

// The switch follows the storage class of this row's value, not the column's declared type, so one
// column can give different QVariant types on different rows.
QVariant SqliteRows::Value::variant() const
{
    switch (type()) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement_, index_)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement_, index_));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, index_));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(statement_, index_)));
    }
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>()); // Qt's driver's null, a null text

    default:
        return QVariant(textOf(statement_, index_));
    }
}

// The handle is borrowed and is not closed here; the statement is owned and finalized in the
// destructor.
SqliteRows::SqliteRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
    : db_(db), handle_(sqliteHandleOf(db, QStringLiteral("il registro non si può leggere")))
{
    const QByteArray text = sql.toUtf8();
    const int prepared =
        sqlite3_prepare_v2(handle_, text.constData(), int(text.size()), &statement_, nullptr);
    if (prepared != SQLITE_OK)
        fail(QStringLiteral("Unable to execute statement"));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        int bound = SQLITE_OK;
        if (value.isNull()) {
            // SQLite numbers placeholders from 1, so values[0] goes to parameter 1.
            bound = sqlite3_bind_null(statement_, i + 1);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
                   value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Bool) {
            // A bool is stored as the integer 0 or 1.
            bound = sqlite3_bind_int64(statement_, i + 1, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            bound = sqlite3_bind_double(statement_, i + 1, value.toDouble());
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            bound = sqlite3_bind_blob(statement_, i + 1, bytes.constData(), int(bytes.size()),
                                      SQLITE_TRANSIENT);
        } else {
            // Types without a branch above are bound as the text QVariant makes of them.
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because `bytes` ends with
            // this block, before the first step.
            const QByteArray bytes = value.toString().toUtf8();
            bound = sqlite3_bind_text(statement_, i + 1, bytes.constData(), int(bytes.size()),
                                      SQLITE_TRANSIENT);
        }
        if (bound != SQLITE_OK)
            fail(QStringLiteral("Unable to bind parameters"));
    }
}

SqliteRows::~SqliteRows()
{
    sqlite3_finalize(statement_);
}

bool SqliteRows::next()
{
    // False means the rows ended normally, as an error throws instead. The caller must stop there:
    // stepping a finished statement again would start it over.
    const int stepped = sqlite3_step(statement_);
    if (stepped == SQLITE_ROW)
        return true;
    if (stepped != SQLITE_DONE)
        fail(QStringLiteral("Unable to fetch row"));
    return false;
}

void SqliteRows::fail(const QString& during) const
{
    // Described as Qt's driver describes it, so the failure reads as any other statement's.
    failStatement(db_, QSqlError(during, QString::fromUtf8(sqlite3_errmsg(handle_)),
                                 QSqlError::StatementError,
                                 QString::number(sqlite3_extended_errcode(handle_))));
}

} // namespace brevandia
