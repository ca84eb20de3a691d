/*
 * Reduces the stored spellings of volunteers' names to one per person, and matches a typed name
 * against such a list. Both go through volunteerKey, which also groups the summary's volunteer
 * lines, so the two agree on who is one person.
 */
#include "data/readers/VolunteerNames.h"

#include "data/engine/Sql.h"
#include "data/readers/SummaryTables.h"

#include <QHash>
#include <algorithm>

namespace brevandia::VolunteerNames {

QStringList all(const QSqlDatabase& db)
{
    // The names with their row counts, kept by triggers: as a GROUP BY over every row would
    // give them, without reading the rows.
    QSqlQuery query = exec(db, QStringLiteral("SELECT CognomeNome, Righe FROM NomiVolontari"));
    struct Spelling
    {
        QString name;
        // Below any row count, so the first spelling read replaces the empty one.
        qint64 rows = -1;
    };
    QHash<QString, Spelling> byPerson;
    while (query.next()) {
        const QString name = query.value(0).toString().simplified();
        if (name.isEmpty())
            continue;
        const qint64 rows = query.value(1).toLongLong();
        Spelling& best = byPerson[volunteerKey(name)];
        // Ties go to the spelling that sorts first, whatever order the rows come in: with 3 rows
        // each, "ANNA" wins over "Anna".
        if (rows > best.rows || (rows == best.rows && name < best.name))
            best = {name, rows};
    }
    QStringList names;
    names.reserve(byPerson.size());
    for (const Spelling& spelling : std::as_const(byPerson))
        names << spelling.name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    return names;
}

QString spelledAsOnRecord(const QStringList& names, const QString& typed)
{
    const QString key = volunteerKey(typed);
    for (const QString& name : names)
        if (volunteerKey(name) == key)
            return name;
    return typed;
}

} // namespace brevandia::VolunteerNames
