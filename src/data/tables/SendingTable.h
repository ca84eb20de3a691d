#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace brevandia {

// A statement marked as sent to the municipality (TabellaInvii).
struct SendingRecord
{
    qint64 id = 0;          // InvioID
    qint64 periodId = 0;    // RendID
    QString year;           // Anno, as the period held it
    QString label;          // Periodo, "1 Trimestre"
    QDate sentOn;           // DataInvio
    QByteArray figures;     // Cifre: the figures of both pages as JSON
    QString fileName;       // NomeFile: the PDF written; empty for a statement sent on paper
    QString pdfSha;         // ShaPdf: the PDF's SHA-256, lowercase hex; empty on paper
    QString fingerprint;    // Impronta, "3F2A-91C0"
    bool corrected = false; // Rettificato: printed as "Rendiconto rettificato"
    QString writtenAt;      // ScrittoIl, ISO date and time, when it was recorded
    QString computer;       // Computer
    QString user;           // Utente, the system user
    qint64 journalMark = 0; // StoricoFinoA: the journal's last row when it was recorded
};

namespace SendingTable {

// Records a sending of the stored period; the computer, the system user and the moment are
// filled here. Failure when the period is no longer on record.
qint64 add(const QSqlDatabase& db, SendingRecord record);

// The period's latest sending; nothing when its statement was never marked as sent.
std::optional<SendingRecord> latestForPeriod(const QSqlDatabase& db, qint64 periodId);

// The sendings whose PDF had that SHA-256, or whose pages printed that fingerprint, latest
// first.
QList<SendingRecord> withPdfSha(const QSqlDatabase& db, const QString& sha);
QList<SendingRecord> withFingerprint(const QSqlDatabase& db, const QString& fingerprint);

// The table's name and its columns, the key first, for the whole-register copy.
QString tableName();
QStringList columnNames();

} // namespace SendingTable

} // namespace brevandia
