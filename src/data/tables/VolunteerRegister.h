#pragma once

#include "platform/Failure.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace brevandia {

// What the register of volunteers holds of a person.
struct VolunteerFacts
{
    QString surname, name, fiscalCode, birthPlace;
    QDate birthDate; // invalid when not given
    QString residence, domicile;
    QDate serviceBegan, serviceEnded; // serviceEnded invalid while serving
    bool occasional = false;
    QString note;
    bool operator==(const VolunteerFacts&) const = default;
};

// 'Iscrizione', 'Rettifica', 'Cessazione'
enum class EntryKind { Enrolment, Correction, End };

// One entry of TabellaVolontari, as stored.
struct VolunteerEntry
{
    qint64 id = 0;
    qint64 person = 0;
    EntryKind kind{};
    std::optional<qint64> corrects;
    VolunteerFacts facts;
    QDateTime writtenAt;
    QString computer, user, previousHash, hash;
};

// A person as their latest entry says.
struct Volunteer
{
    qint64 person = 0;
    qint64 latestEntry = 0;
    VolunteerFacts facts;
    QString displayName() const; // "Cognome Nome", as detail rows spell names
    bool servingOn(const QDate& day) const; // began <= day and (not ended or day <= ended)
};

// The chain recomputed: how many entries, the first whose hash does not match (its ID), and
// the last entry's stored hash (the start hash when there is no entry).
struct ChainCheck
{
    int entries = 0;
    std::optional<qint64> firstBadEntry;
    QString lastHash;
};

// The entry kind as the register and its printout name it.
QString entryKindText(EntryKind kind);

// The register of the association's volunteers (TabellaVolontari): entries only ever added,
// each with the moment it was written and its place in a hash chain. A person is known by the
// ID of their first entry (the enrolment); a correction or an end of service is a new entry
// that names the latest one before it.
//
// Writes throw RefusedVolunteer, writing nothing, for a missing surname, name or start of
// service, a wrong codice fiscale or one another volunteer in service holds, an end before the
// start; Failure when the register refuses. Each write is its own transaction, or joins the
// caller's when one is open on the connection.
namespace VolunteerRegister {

// Throws RefusedVolunteer as a write would for the facts alone (fields missing, a wrong codice
// fiscale, an end before the start): what a window checks before it asks its question.
void checkFacts(const VolunteerFacts& facts);

qint64 enrol(const QSqlDatabase& db, const VolunteerFacts& facts); // returns the person key
// Given the person's latest entry as the window loaded it, also refused (StaleVolunteer) when
// another entry of the person was written since, by another window or computer: a correction
// made over facts no longer the latest would undo that entry in silence. The end keeps the
// latest note when `note` is empty.
qint64 correct(const QSqlDatabase& db, qint64 person, const VolunteerFacts& facts,
               std::optional<qint64> latestAsLoaded = std::nullopt); // returns the entry id
qint64 endService(const QSqlDatabase& db, qint64 person, const QDate& ended, const QString& note,
                  std::optional<qint64> latestAsLoaded = std::nullopt); // returns the entry id

QList<Volunteer> current(const QSqlDatabase& db); // every person, by surname and name
// How many people the register lists: not occasional, occasional, and with their service ended.
struct VolunteerCounts
{
    int regular = 0, occasional = 0, ended = 0;
};
VolunteerCounts counts(const QSqlDatabase& db);
// `count` people from the `first` (from 0) in the register window's order: the non-occasional
// first, then the occasional, each by surname, name and key (their small letters compared by
// the characters' codes).
QList<Volunteer> listed(const QSqlDatabase& db, int first, int count);
// The place of the person in that order, nullopt when they are not in the register.
std::optional<int> listedAt(const QSqlDatabase& db, qint64 person);
// Whether the register holds anyone.
bool any(const QSqlDatabase& db);
// The people whose "Cognome Nome" may contain `typed` without regard to case and blanks, by
// surname and name: every one that does, and perhaps some that do not (a name typed with
// letters beyond ASCII reads everyone), for the caller to compare as it shows them.
QList<Volunteer> nameContaining(const QSqlDatabase& db, const QString& typed);
std::optional<Volunteer> find(const QSqlDatabase& db, qint64 person);
QList<VolunteerEntry> entries(const QSqlDatabase& db); // every entry, by ID
// The people whose "Cognome Nome" is `cognomeNome` without regard to case and blanks.
QList<Volunteer> matchingName(const QSqlDatabase& db, const QString& cognomeNome);
// The form names are compared in: small letters, no blanks.
QString nameKey(const QString& cognomeNome);

// Recomputes the chain of every entry in ID order; also each entry's HashPrecedente must be
// the stored hash of the entry before it.
ChainCheck verify(const QSqlDatabase& db);

} // namespace VolunteerRegister

// Input the register of volunteers refuses; the description names the field.
class RefusedVolunteer : public Failure
{
public:
    using Failure::Failure;
};

// The person's latest entry is not the one the window showed.
class StaleVolunteer : public RefusedVolunteer
{
public:
    using RefusedVolunteer::RefusedVolunteer;
};

} // namespace brevandia
