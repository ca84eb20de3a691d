/*
 * Reads and rewrites the one row of TabellaAssociazione that the program uses. A save runs in one
 * transaction: it reads the stored row again through the load function, compares it with what the
 * caller loaded earlier, and only then updates. Loading reports a missing row as an empty
 * optional, while saving turns it into a Failure.
 */
#include "data/tables/AssociationRecord.h"

#include "data/engine/Sql.h"
#include "data/values/StaleRow.h"
#include "platform/Failure.h"

#include <QSqlQuery>

namespace brevandia {

namespace {

// An empty box is stored as an empty text, not as a missing value.
QString typed(const QString& text)
{
    // Qt binds a null QString as SQL NULL but an empty, non-null one as '', so the test is isNull
    // and not isEmpty.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

std::optional<AssociationRecord> loadAssociationRecord(const QSqlDatabase& db)
{
    QSqlQuery query =
        exec(db,
             QStringLiteral("SELECT ID, RagioneSociale, CFAss, IscrRUNTSnum, RespCognome, "
                            "RespNome, RespCF, RespQualifica, Note FROM TabellaAssociazione "
                            "WHERE ID = ?"),
             {kAssociationId});
    if (!query.next())
        return std::nullopt;
    AssociationRecord record;
    // Values are read by position, so these lines must follow the order of the SELECT list.
    record.ID = query.value(0).toLongLong();
    record.RagioneSociale = query.value(1).toString();
    record.CFAss = query.value(2).toString();
    record.IscrRUNTSnum = query.value(3).toString();
    record.RespCognome = query.value(4).toString();
    record.RespNome = query.value(5).toString();
    record.RespCF = query.value(6).toString();
    record.RespQualifica = query.value(7).toString();
    record.Note = query.value(8).toString();
    return record;
}

void saveAssociationRecord(const QSqlDatabase& db, const AssociationRecord& record,
                           const std::optional<AssociationRecord>& loaded)
{
    // Opened before the row is read again, so that the comparison and the update belong to the
    // same transaction.
    Transaction transaction(db);
    // A missing row is said below, as for a register that never had it.
    if (const std::optional<AssociationRecord> stored = loadAssociationRecord(db))
        requireAsLoaded(stored, loaded, QStringLiteral("i dati dell'associazione"));
    // COALESCE(NULLIF(?, ''), Note): an empty notes box keeps the note on record.
    const QSqlQuery query =
        exec(db,
             QStringLiteral("UPDATE TabellaAssociazione SET RagioneSociale = ?, CFAss = ?, "
                            "IscrRUNTSnum = ?, RespCognome = ?, RespNome = ?, RespCF = ?, "
                            "RespQualifica = ?, Note = COALESCE(NULLIF(?, ''), Note) WHERE ID = ?"),
             {typed(record.RagioneSociale), typed(record.CFAss), typed(record.IscrRUNTSnum),
              typed(record.RespCognome), typed(record.RespNome), typed(record.RespCF),
              typed(record.RespQualifica), typed(record.Note), kAssociationId});
    // Both engines count matched rows even when the new values equal the old ones, so zero means
    // that no row has this ID.
    if (query.numRowsAffected() < 1)
        throw Failure(QStringLiteral("Nel registro manca il record dell'associazione (ID 1): "
                                     "nessuna modifica è stata registrata."));
    transaction.commit();
}

} // namespace brevandia
