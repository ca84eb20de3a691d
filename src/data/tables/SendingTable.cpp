/*
 * Writes and reads the rows of TabellaInvii, one for each statement marked as sent. add completes
 * the caller's record with the period's year and label, the journal mark, the moment, the computer
 * and the user, and inserts it in one transaction. The lookups share one column list, turn rows
 * into SendingRecord by position and take the highest key first.
 */
#include "data/tables/SendingTable.h"

#include "data/engine/JournalTables.h"
#include "data/engine/Sql.h"
#include "platform/Failure.h"

#include <QDateTime>

namespace brevandia::SendingTable {

namespace {

// recordOf reads these by position, from 0 for InvioID to 13 for StoricoFinoA, so a column added
// or moved here has to be matched there.
const QString kColumns = QStringLiteral(
    "SELECT InvioID, RendID, Anno, Periodo, DataInvio, Cifre, NomeFile, ShaPdf, Impronta, "
    "Rettificato, ScrittoIl, Computer, Utente, StoricoFinoA FROM TabellaInvii ");

SendingRecord recordOf(const QSqlQuery& query)
{
    SendingRecord record;
    record.id = query.value(0).toLongLong();
    record.periodId = query.value(1).toLongLong();
    record.year = query.value(2).toString();
    record.label = query.value(3).toString();
    record.sentOn = QDate::fromString(query.value(4).toString(), Qt::ISODate);
    record.figures = query.value(5).toString().toUtf8();
    record.fileName = query.value(6).toString();
    record.pdfSha = query.value(7).toString();
    record.fingerprint = query.value(8).toString();
    record.corrected = query.value(9).toInt() != 0;
    record.writtenAt = query.value(10).toString();
    record.computer = query.value(11).toString();
    record.user = query.value(12).toString();
    record.journalMark = query.value(13).toLongLong();
    return record;
}

QList<SendingRecord> recordsOf(QSqlQuery query)
{
    QList<SendingRecord> records;
    while (query.next())
        records << recordOf(query);
    return records;
}

// An empty text is stored as a null that still carries the text type; recordOf reads it back as an
// empty string.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

} // namespace

// The year, label and journal mark in the caller's record are overwritten; periodId must lead to a
// stored row. Returns the new InvioID.
qint64 add(const QSqlDatabase& db, SendingRecord record)
{
    Transaction transaction(db);
    QSqlQuery period = exec(db, QStringLiteral("SELECT Anno, Periodo FROM TabellaRend WHERE RendID = ?"),
                            {record.periodId});
    if (!period.next())
        throw Failure(QStringLiteral("Il periodo non è più nel registro: l'invio del rendiconto "
                                     "non è stato registrato."));
    // Copied from the period as it stands now, so the sending keeps them if the period's row
    // changes later.
    record.year = period.value(0).toString();
    record.label = period.value(1).toString();
    // The changes after the sending are the journal's rows after this one.
    record.journalMark =
        scalar(db, QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(JournalTables::tableName()))
            .toLongLong();
    // The mark just read goes in with the row: with 40 as the journal's highest ID, later changes
    // are those from 41. An empty journal gives 0.
    const qint64 id = insertReturningKey(
        db,
        QStringLiteral("INSERT INTO TabellaInvii (RendID, Anno, Periodo, DataInvio, Cifre, "
                       "NomeFile, ShaPdf, Impronta, Rettificato, ScrittoIl, Computer, Utente, "
                       "StoricoFinoA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        QStringLiteral("InvioID"),
        {record.periodId, record.year, record.label, record.sentOn.toString(Qt::ISODate),
         QString::fromUtf8(record.figures), textOrNull(record.fileName),
         textOrNull(record.pdfSha), record.fingerprint, record.corrected ? 1 : 0,
         QDateTime::currentDateTime().toString(Qt::ISODate), JournalTables::computerName(),
         JournalTables::systemUser(), record.journalMark});
    transaction.commit();
    return id;
}

std::optional<SendingRecord> latestForPeriod(const QSqlDatabase& db, qint64 periodId)
{
    // The highest InvioID counts as the latest, whatever DataInvio says; only the first row is
    // read.
    QSqlQuery query = exec(db, kColumns + QStringLiteral("WHERE RendID = ? ORDER BY InvioID DESC"),
                           {periodId});
    if (!query.next())
        return std::nullopt;
    return recordOf(query);
}

QList<SendingRecord> withPdfSha(const QSqlDatabase& db, const QString& sha)
{
    // Stored hashes are lowercase hex, so one given in capitals has to be folded to match.
    return recordsOf(exec(db, kColumns + QStringLiteral("WHERE ShaPdf = ? ORDER BY InvioID DESC"),
                          {sha.toLower()}));
}

QList<SendingRecord> withFingerprint(const QSqlDatabase& db, const QString& fingerprint)
{
    // 3f2a-91c0 is looked up as 3F2A-91C0, the case of the stored fingerprints.
    return recordsOf(exec(db, kColumns + QStringLiteral("WHERE Impronta = ? ORDER BY InvioID DESC"),
                          {fingerprint.toUpper()}));
}

QString tableName()
{
    return QStringLiteral("TabellaInvii");
}

// The same columns in the same order as kColumns; the two lists are written out separately and
// have to change together.
QStringList columnNames()
{
    return {QStringLiteral("InvioID"),   QStringLiteral("RendID"),     QStringLiteral("Anno"),
            QStringLiteral("Periodo"),   QStringLiteral("DataInvio"),  QStringLiteral("Cifre"),
            QStringLiteral("NomeFile"),  QStringLiteral("ShaPdf"),     QStringLiteral("Impronta"),
            QStringLiteral("Rettificato"), QStringLiteral("ScrittoIl"), QStringLiteral("Computer"),
            QStringLiteral("Utente"),    QStringLiteral("StoricoFinoA")};
}

} // namespace brevandia::SendingTable
