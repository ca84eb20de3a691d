#include "data/register/JournalChain.h"

#include "data/engine/JournalTables.h"
#include "data/engine/Sql.h"
#include "data/values/HashChain.h"

#include <QSqlQuery>

namespace brevandia {

namespace {

QString rowNamed(const QSqlQuery& row)
{
    return QStringLiteral("la riga %1 del registro delle modifiche (%2, %3 %4 %5)")
        .arg(row.value(0).toString(), row.value(1).toString(), row.value(6).toString(),
             row.value(4).toString(), row.value(5).toString())
        .replace(QStringLiteral("  "), QStringLiteral(" "));
}

} // namespace

std::optional<JournalBreak> firstJournalBreak(const QSqlDatabase& db)
{
    const QStringList& hashed = JournalTables::hashedColumns();
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    rows = exec(db, QStringLiteral("SELECT %1, HashPrecedente, Hash FROM TabellaStorico ORDER BY ID")
                        .arg(hashed.join(QStringLiteral(", "))));
    QString previous = HashChain::startHash();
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
