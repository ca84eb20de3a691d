#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// The association's registry record: the single row of TabellaAssociazione, always ID 1.
// Texts as typed; a column without a value reads as an empty text.
struct AssociationRecord
{
    qint64 ID = 1;
    QString RagioneSociale;
    QString CFAss;
    QString IscrRUNTSnum;
    QString RespCognome;
    QString RespNome;
    QString RespCF;
    QString RespQualifica;
    QString Note;

    bool operator==(const AssociationRecord&) const = default;
};

constexpr qint64 kAssociationId = 1;

// The row with ID 1, or nothing when the register lacks it. Throws Failure.
std::optional<AssociationRecord> loadAssociationRecord(const QSqlDatabase& db);

// Writes the texts into the row with ID 1 (whatever record.ID holds). An empty Note leaves
// the stored note as it is. Throws Failure, also when the row is missing, so that a save
// that wrote nothing is never taken for a success.
// Given the record as the window loaded it, Failure too when another computer changed it since.
void saveAssociationRecord(const QSqlDatabase& db, const AssociationRecord& record,
                           const std::optional<AssociationRecord>& loaded = std::nullopt);

} // namespace brevandia
