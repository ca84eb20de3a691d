/*
 * Turns the hash-chained register of volunteers into a yearly closing, writes that closing as
 * labelled text, reads it back and later checks the register against it. A closing goes from close
 * through text into a file, and from parse into compare. Both close and compare start from the
 * chain check worded by chainVerdict, but close throws on a broken chain while compare returns an
 * unsound verdict. Each reads the chain and the entries under one ReadSnapshot, so both describe
 * the same state.
 */
#include "data/readers/VolunteerClosing.h"

#include "data/engine/Sql.h"
#include "data/tables/AssociationRecord.h"
#include "data/values/HashChain.h"
#include "platform/Failure.h"

#include <QRegularExpression>

namespace brevandia::VolunteerClosings {

namespace {

// These labels are shared by text, which writes them, and parse, which looks for them at the start
// of a line. A changed wording would stop parse from finding the values in closings already saved.
const QString kLastEntry = QStringLiteral("Ultima voce: ");
const QString kLastHash = QStringLiteral("Impronta SHA-256 dell'ultima voce: ");
const QString kYear = QStringLiteral("Anno della chiusura: ");
const QString kEntries = QStringLiteral("Voci nel registro: ");
const QString kWritten = QStringLiteral("Chiusura scritta il (UTC): ");

// The first line starting with the label wins, and "Voci nel registro: 42" gives "42". A missing
// label and a label with nothing after it both give an empty string.
QString valueAfter(const QStringList& lines, const QString& label)
{
    for (const QString& line : lines)
        if (line.startsWith(label))
            return line.mid(label.size()).trimmed();
    return QString();
}

} // namespace

// Only firstBadEntry decides the verdict; the count and the last hash appear in the sound sentence
// alone.
RegisterVerdict chainVerdict(const ChainCheck& chain)
{
    if (chain.firstBadEntry)
        return {false, QStringLiteral("Registro dei volontari alterato: la voce n. %1 non "
                                      "corrisponde alla sua impronta. La voce, o una di quelle "
                                      "che la precedono, è stata modificata o eliminata fuori "
                                      "dal programma.")
                           .arg(*chain.firstBadEntry)};
    return {true, QStringLiteral("Registro dei volontari integro: %1 iscrizioni, ultima impronta %2")
                      .arg(chain.entries)
                      .arg(chain.lastHash)};
}

VolunteerClosing close(const QSqlDatabase& db, int year, const QDateTime& now)
{
    // One state of the register for the chain and the association.
    ReadSnapshot snapshot(db);
    const ChainCheck chain = VolunteerRegister::verify(db);
    const RegisterVerdict verdict = chainVerdict(chain);
    // Thrown before any field is filled, so no closing of a broken chain reaches the caller.
    if (!verdict.sound)
        throw Failure(verdict.text + QStringLiteral(" La chiusura non è stata scritta."));
    VolunteerClosing closing;
    closing.year = year;
    closing.entries = chain.entries;
    const QList<VolunteerEntry> entries = VolunteerRegister::entries(db);
    // This id is what compare looks up later; 0 for an empty register makes compare expect the
    // chain's start hash instead.
    closing.lastEntry = entries.isEmpty() ? 0 : entries.last().id;
    closing.lastHash = chain.lastHash;
    // The label in the file promises UTC, and a UTC time is written in ISO form with a closing Z,
    // which parse reads back as UTC.
    closing.writtenAt = now.toUTC();
    // Without an association record both fields stay empty, and text still writes their labels.
    if (const std::optional<AssociationRecord> association = loadAssociationRecord(db)) {
        closing.association = association->RagioneSociale;
        closing.associationCode = association->CFAss;
    }
    return closing;
}

QByteArray text(const VolunteerClosing& closing)
{
    QStringList lines{
        QStringLiteral("Registro dei volontari - chiusura annuale"),
        QStringLiteral("Associazione: ") + closing.association,
        QStringLiteral("Codice fiscale dell'associazione: ") + closing.associationCode,
        kYear + QString::number(closing.year),
        kWritten + closing.writtenAt.toString(Qt::ISODate),
        kEntries + QString::number(closing.entries),
        kLastEntry + QString::number(closing.lastEntry),
        kLastHash + closing.lastHash,
        QString(),
        QStringLiteral("L'impronta riassume l'intero registro fino all'ultima voce: se una voce "
                       "viene modificata o eliminata, l'impronta non corrisponde più."),
        QStringLiteral("Il programma confronta il registro con questo file in \"Registro dei "
                       "volontari\" e con brevandia-admin volunteers verify --closing FILE.")};
    return (lines.join(QChar('\n')) + QChar('\n')).toUtf8();
}

std::optional<VolunteerClosing> parse(const QByteArray& bytes)
{
    // Accepts both line endings, so a closing saved again with Windows line ends still parses.
    const QStringList lines = QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("\r?\n")));
    // A SHA-256 hash is 256 bits, four to a hex digit, hence exactly 64 digits.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    VolunteerClosing closing;
    bool numbered = false;
    // An empty or non-numeric value leaves numbered false, which tells a missing entry from a
    // written 0, the valid value for an empty register.
    closing.lastEntry = valueAfter(lines, kLastEntry).toLongLong(&numbered);
    // Lowered before the match, so a hash retyped in capitals is accepted.
    closing.lastHash = valueAfter(lines, kLastHash).toLower();
    if (!numbered || closing.lastEntry < 0 || !hex.match(closing.lastHash).hasMatch())
        return std::nullopt;
    // From here on nothing is required: an unreadable year or count becomes 0 and an unreadable
    // time an invalid QDateTime, and the closing is still returned.
    closing.year = valueAfter(lines, kYear).toInt();
    closing.entries = valueAfter(lines, kEntries).toInt();
    closing.writtenAt = QDateTime::fromString(valueAfter(lines, kWritten), Qt::ISODate);
    closing.association = valueAfter(lines, QStringLiteral("Associazione: "));
    closing.associationCode = valueAfter(lines, QStringLiteral("Codice fiscale dell'associazione: "));
    return closing;
}

// Checks in order that the chain is sound, that the closing's last entry still exists, and that
// its hash is the recorded one. The chain comes first because a stored hash proves something about
// earlier entries only while the chain holds.
RegisterVerdict compare(const QSqlDatabase& db, const VolunteerClosing& closing)
{
    ReadSnapshot snapshot(db);
    const ChainCheck chain = VolunteerRegister::verify(db);
    const RegisterVerdict verdict = chainVerdict(chain);
    if (!verdict.sound)
        return {false, verdict.text + QStringLiteral(" Il registro non corrisponde più alla "
                                                     "chiusura.")};
    // Carries its own leading space, so the sentences read "chiusura del 2025", or just "chiusura"
    // when the year is 0.
    const QString of = closing.year > 0 ? QStringLiteral(" del %1").arg(closing.year) : QString();
    // Starts as the expected hash for a closing of an empty register; for any other closing it
    // stays empty until the loop finds the entry, so empty below means the entry is gone.
    QString stored = closing.lastEntry == 0 ? HashChain::startHash() : QString();
    for (const VolunteerEntry& entry : VolunteerRegister::entries(db))
        if (entry.id == closing.lastEntry)
            stored = entry.hash;
    if (stored.isEmpty())
        return {false, QStringLiteral("Il registro dei volontari non corrisponde alla chiusura%1: "
                                      "la voce n. %2, l'ultima della chiusura, non è più nel "
                                      "registro.")
                           .arg(of)
                           .arg(closing.lastEntry)};
    if (stored != closing.lastHash)
        return {false, QStringLiteral("Il registro dei volontari non corrisponde alla chiusura%1: "
                                      "la voce n. %2 ha oggi l'impronta %3, la chiusura riporta "
                                      "%4.")
                           .arg(of)
                           .arg(closing.lastEntry)
                           .arg(stored, closing.lastHash)};
    // With 45 entries now and 42 at the closing, later is 3 and the sentence mentions three added
    // entries; 0 adds nothing. Later entries never make the verdict unsound.
    const int later = chain.entries - closing.entries;
    return {true, QStringLiteral("Il registro dei volontari corrisponde alla chiusura%1: la voce "
                                 "n. %2 ha ancora l'impronta %3.%4")
                      .arg(of)
                      .arg(closing.lastEntry)
                      .arg(closing.lastHash)
                      .arg(later == 1   ? QStringLiteral(" Dopo la chiusura è stata aggiunta una voce.")
                           : later > 1 ? QStringLiteral(" Dopo la chiusura sono state aggiunte %1 "
                                                        "voci.")
                                             .arg(later)
                                       : QString())};
}

} // namespace brevandia::VolunteerClosings
