#pragma once

#include "data/tables/RiaDetailsTable.h"
#include "data/tables/VolunteerRegister.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace brevandia {

// A name of the detail rows not yet linked to the register of volunteers, with the people of
// the register it matches (same name without regard to case and blanks).
struct NameProposal
{
    SpelledName name;
    QList<Volunteer> matches;

    // The one person to link the name to; nothing when none or several match.
    std::optional<Volunteer> proposed() const
    {
        return matches.size() == 1 ? std::optional(matches.first()) : std::nullopt;
    }
};

// A person of the register to be enrolled from the detail rows' names, and the spellings whose
// rows are then linked to them.
struct NewcomerFromRows
{
    VolunteerFacts facts;
    QStringList spellings;
    qint64 rows = 0;
};

namespace NameLinks {

// Every unlinked name with its matches, in the order of the names. Throws Failure.
QList<NameProposal> proposals(const QSqlDatabase& db);

// The unmatched names as people to enrol: the spellings of one name (case and blanks aside)
// are one person, named as most rows spell it, whose service began on the first RIA date.
QList<NewcomerFromRows> newcomers(const QList<NameProposal>& proposals);

// "Cognome Nome" split where the surname ends: the first word, with the particles that begin a
// surname ("De Luca", "Dalla Costa", "Lo Presti"), and the rest as the name.
std::pair<QString, QString> surnameAndName(const QString& cognomeNome);

// Enrols the newcomers and links their spellings' rows, all in one transaction. Returns the
// rows linked. Throws RefusedVolunteer naming the person the register refuses, writing
// nothing; Failure.
qint64 enrolAndLink(const QSqlDatabase& db, const QList<NewcomerFromRows>& newcomers);

// How two people of one name are told apart: inside the program by what identifies them (the
// codice fiscale's last characters, or the birth date); in what leaves it (summaries, their
// printouts and files) by the register's number alone, no personal data.
enum class NameHint { Identifying, RegisterNumber };

// Each person of `everyone` as lists show them, by person key: "Cognome Nome", with a hint
// when someone else in `everyone` shares the name ("Neri Paolo (C.F. …969X)", "Neri Paolo
// (n. 12)").
QHash<qint64, QString> personLabels(const QList<Volunteer>& everyone,
                                    NameHint hint = NameHint::Identifying);

} // namespace NameLinks

} // namespace brevandia
