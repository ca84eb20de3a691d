#pragma once

#include "data/tables/VolunteerRegister.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// The register of volunteers' yearly closing: a small text that records the last entry and
// its hash on a day, for the association to sign digitally and time-stamp with its own tools.
// Since every hash depends on all the entries before it, the register still matches a closing
// while its chain is sound and the closing's last entry keeps the closing's hash; entries
// written later leave that true.
struct VolunteerClosing
{
    int year = 0;
    int entries = 0;
    qint64 lastEntry = 0; // 0 when the register had no entry
    QString lastHash;
    QDateTime writtenAt; // UTC
    QString association, associationCode;
};

// What a check of the register says, in a sentence for the user.
struct RegisterVerdict
{
    bool sound = false;
    QString text;
};

namespace VolunteerClosings {

// The closing of `year` as the register stands: its chain checked first (a closing of a
// register that no longer matches its own hashes would certify the damage). Throws Failure
// naming the entry when the chain is broken.
VolunteerClosing close(const QSqlDatabase& db, int year, const QDateTime& now);

// The closing file's text (UTF-8), and the closing read back from one; nothing when the text
// holds no last entry and hash.
QByteArray text(const VolunteerClosing& closing);
std::optional<VolunteerClosing> parse(const QByteArray& text);

// "Registro dei volontari integro: N iscrizioni, ultima impronta …", or the first entry that
// does not match.
RegisterVerdict chainVerdict(const ChainCheck& chain);

// Whether the register still matches `closing`.
RegisterVerdict compare(const QSqlDatabase& db, const VolunteerClosing& closing);

} // namespace VolunteerClosings

} // namespace brevandia
