/*
 * Walks the journal of changes in ID order and reports the first row that breaks its hash chain.
 * For each row firstJournalBreak checks the sequence of IDs, the link to the row before, the row's
 * own hash and finally the unhashed columns it is found by, carrying the stored hash on to the
 * next row. The helpers above it read rows by column position, so they depend on the order of its
 * SELECT.
 */
#include "data/register/JournalChain.h"

#include "data/engine/JournalTables.h"
#include "data/engine/Sql.h"
#include "data/values/HashChain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace brevandia {

namespace {

// An empty value would leave two spaces side by side in the sentence, which the final replace
// closes up.
QString rowNamed(const QSqlQuery& row)
{
    return QStringLiteral("la riga %1 del registro delle modifiche (%2, %3 %4 %5)")
        .arg(row.value(0).toString(), row.value(1).toString(), row.value(6).toString(),
             row.value(4).toString(), row.value(5).toString())
        .replace(QStringLiteral("  "), QStringLiteral(" "));
}

const JournalTables::Journaled* journaledTable(const QString& name)
{
    for (const JournalTables::Journaled& table : JournalTables::journaled())
        if (table.table == name)
            return &table;
    return nullptr;
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// Gives a JSON value the text its column would have, so the two can be compared: the number 3
// becomes "3", not "3.0". An empty column name, a null and an absent key all give an empty string.
QString jsonText(const QJsonObject& row, const QString& column)
{
    if (column.isEmpty())
        return QString();
    const QJsonValue value = row.value(column);
    if (value.isDouble())
        return QString::number(static_cast<qint64>(value.toDouble()));
    return value.isNull() || value.isUndefined() ? QString() : value.toString();
}

// The period and RIA a journal row is found by are not hashed: they repeat what its values
// say, and must still say it, or the history window would not show the row where it belongs.
bool findsItsRowWhereItBelongs(const QSqlQuery& row, int first)
{
    // A table that is not among the journaled ones has no columns to compare with, so its row must
    // carry no year, period or RIA at all.
    const JournalTables::Journaled* table = journaledTable(row.value(4).toString());
    if (!table)
        return textOf(row.value(first)).isEmpty() && textOf(row.value(first + 1)).isEmpty() &&
               textOf(row.value(first + 2)).isEmpty();
    // Column 8 holds the values to compare with unless it is null, in which case column 7 does.
    const QString values = row.value(8).isNull() ? row.value(7).toString() : row.value(8).toString();
    const QJsonObject object = QJsonDocument::fromJson(values.toUtf8()).object();
    return textOf(row.value(first)) == jsonText(object, table->yearColumn) &&
           textOf(row.value(first + 1)) == jsonText(object, table->periodColumn) &&
           textOf(row.value(first + 2)) == jsonText(object, table->riaColumn);
}

} // namespace

std::optional<JournalBreak> firstJournalBreak(const QSqlDatabase& db)
{
    // The hashed columns come first in the SELECT, so with count of them the previous hash is at
    // count, the row's hash at count + 1, and year, period and RIA from count + 2.
    const QStringList& hashed = JournalTables::hashedColumns();
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    rows = exec(db, QStringLiteral("SELECT %1, HashPrecedente, Hash, Anno, TrimID, IDria FROM "
                                   "TabellaStorico ORDER BY ID")
                        .arg(hashed.join(QStringLiteral(", "))));
    QString previous = HashChain::startHash();
    // IDs must run from 1 without gaps. For rows 1, 2, 4 the third row meets an expected 3, and
    // the message says row 4 comes right after row 2.
    qint64 expectedId = 1;
    const int count = static_cast<int>(hashed.size());
    while (rows.next()) {
        const qint64 id = rows.value(0).toLongLong();
        if (id != expectedId)
            return JournalBreak{id, QStringLiteral("Mancano righe del registro delle modifiche "
                                                   "prima della riga %1: dopo la riga %2 c'è la "
                                                   "riga %1.")
                                        .arg(id)
                                        .arg(expectedId - 1)};
        // The first row must carry the chain's start hash, each later one the hash stored in the
        // row before.
        if (rows.value(count).toString() != previous)
            return JournalBreak{id, QStringLiteral("Il registro delle modifiche è stato alterato: "
                                                   "%1 non segue la riga prima di essa.")
                                        .arg(rowNamed(rows))};
        QVariantList values;
        for (int column = 0; column < count; ++column)
            values << rows.value(column);
        const QString stored = rows.value(count + 1).toString();
        if (JournalTables::rowHash(previous, values) != stored)
            return JournalBreak{id, QStringLiteral("Il registro delle modifiche è stato alterato: "
                                                   "%1 non è più come è stata scritta.")
                                        .arg(rowNamed(rows))};
        // Comes after the hash check, so the values the location is compared with are already
        // known to match their hash.
        if (!findsItsRowWhereItBelongs(rows, count + 2))
            return JournalBreak{id, QStringLiteral("Il registro delle modifiche è stato alterato: "
                                                   "%1 è stata spostata sotto un altro periodo o "
                                                   "un'altra RIA.")
                                        .arg(rowNamed(rows))};
        previous = stored;
        ++expectedId;
    }
    return std::nullopt;
}

qint64 journalRowCount(const QSqlDatabase& db)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM TabellaStorico")).toLongLong();
}

} // namespace brevandia
