/*
 * Collects, as Italian sentences, the inconsistencies found in the register's database.
 * registerProblems gathers them in a fixed order: the storage check, the SQL rules of kRules, the
 * hash chain of the volunteers' register and the categories with confusable descriptions. It only
 * reads and reports, and an empty list means that none of these checks found anything.
 */
#include "data/register/RegisterCheck.h"

#include "data/tables/CategoryTable.h"
#include "data/tables/VolunteerRegister.h"
#include "data/engine/Dialect.h"
#include "data/engine/Sql.h"

#include <QSqlQuery>

namespace brevandia {

namespace {

// A rule is a query that returns its violations, so no rows means the rule holds, and a new check
// needs only a new entry in kRules.
struct Rule
{
    // Put before each row's description, as in "RIA fuori da ogni periodo: RIA 12 (2025, 3)".
    const char* problem;
    const char* sql; // the rows that break the rule, a description of each in its first column
};

// In SQL a NULL joined with || makes the whole text NULL, and COUNT(DISTINCT) skips NULLs, so the
// heading rule wraps each column in COALESCE; the '|' keeps "ab" and "c" apart from "a" and "bc".
// A detail row's TrimID is compared with the period's RendID, not with its TrimID. That rule joins
// the RIA and its period, so rows lacking either are left to the other rules. The rule on
// VolontariAttuali needs both halves of its UNION ALL: the first finds people whose current state
// is absent or outdated, the second states with no entry behind them.
const Rule kRules[] = {
    {"riga di dettaglio di una RIA che non c'è",
     "SELECT 'dettaglio ' || d.ID || ' della RIA ' || d.IDria FROM TabellaRIAdettagli d "
     "WHERE NOT EXISTS (SELECT 1 FROM TabellaRIA r WHERE r.IDria = d.IDria)"},
    {"intestazioni diverse nelle righe di una RIA",
     "SELECT 'RIA ' || IDria FROM TabellaRIAdettagli GROUP BY IDria HAVING COUNT(DISTINCT "
     "COALESCE(Combo1, '') || '|' || COALESCE(Combo2, '') || '|' || COALESCE(AttivazioneData, '') "
     "|| '|' || COALESCE(AttivazioneOra, '') || '|' || COALESCE(PartenzaDallaSede, '') || '|' || "
     "COALESCE(PartenzaOra, '') || '|' || COALESCE(RientroInSede, '') || '|' || "
     "COALESCE(RientroOra, '') || '|' || COALESCE(LuogoInterventoComune, '') || '|' || "
     "COALESCE(Localita, '') || '|' || COALESCE(TipoInterAltro, '') || '|' || "
     "COALESCE(TargaAutomezzo, '') || '|' || COALESCE(CAST(KmPartenza AS TEXT), '') || '|' || "
     "COALESCE(CAST(KmRientro AS TEXT), '') || '|' || COALESCE(CAST(KmTotali AS TEXT), '')) > 1"},
    {"due periodi con lo stesso anno e numero",
     "SELECT Anno || ' periodo ' || TrimID FROM TabellaRend GROUP BY Anno, TrimID "
     "HAVING COUNT(*) > 1"},
    {"RIA fuori da ogni periodo",
     "SELECT 'RIA ' || r.IDria || ' (' || COALESCE(r.AnnoRIA, '') || ', ' || "
     "COALESCE(CAST(r.TrimID AS TEXT), '') || ')' FROM TabellaRIA r WHERE NOT EXISTS (SELECT 1 FROM "
     "TabellaRend p WHERE p.Anno = r.AnnoRIA AND p.TrimID = r.TrimID)"},
    {"voce di spesa fuori dal suo periodo",
     "SELECT 'voce ' || s.ID || ' del periodo ' || COALESCE(CAST(s.RendID AS TEXT), '') FROM TabellaSpese s "
     "WHERE NOT EXISTS (SELECT 1 FROM TabellaRend p WHERE p.Anno = s.Anno AND "
     "p.TrimID = s.TrimID AND p.RendID = s.RendID)"},
    {"riga di dettaglio di un periodo diverso da quello della sua RIA",
     "SELECT 'dettaglio ' || d.ID || ' della RIA ' || d.IDria FROM TabellaRIAdettagli d "
     "JOIN TabellaRIA r ON r.IDria = d.IDria JOIN TabellaRend p ON p.Anno = r.AnnoRIA AND "
     "p.TrimID = r.TrimID WHERE d.TrimID <> p.RendID"},
    {"riga di dettaglio di un volontario che non è nel registro dei volontari",
     "SELECT 'dettaglio ' || d.ID || ' del volontario ' || d.IDvolontario FROM TabellaRIAdettagli d "
     "WHERE d.IDvolontario IS NOT NULL AND NOT EXISTS (SELECT 1 FROM TabellaVolontari v WHERE "
     "v.IDvolontario = d.IDvolontario)"},
    // VolontariAttuali follows the entries: each person their latest entry and its name's key.
    {"volontario il cui stato attuale non corrisponde alla sua ultima voce",
     "SELECT 'volontario ' || u.IDvolontario FROM (SELECT IDvolontario, MAX(ID) AS Ultima FROM "
     "TabellaVolontari GROUP BY IDvolontario) u LEFT JOIN VolontariAttuali a ON a.IDvolontario = "
     "u.IDvolontario LEFT JOIN TabellaVolontari v ON v.ID = a.UltimaVoce WHERE a.UltimaVoce IS "
     "NULL OR a.UltimaVoce <> u.Ultima OR a.ChiaveNome <> lower(replace(v.Cognome || v.Nome, ' ', "
     "'')) OR a.Occasionale <> v.Occasionale OR a.Cessato <> CASE WHEN v.DataFine IS NULL THEN 0 "
     "ELSE 1 END OR a.OrdineCognome <> lower(v.Cognome) OR a.OrdineNome <> lower(v.Nome) UNION ALL SELECT 'volontario ' || a.IDvolontario FROM VolontariAttuali a WHERE NOT "
     "EXISTS (SELECT 1 FROM TabellaVolontari v WHERE v.IDvolontario = a.IDvolontario)"},
};

} // namespace

// One fault can appear under several headings, since the checks run independently and none stops
// the next.
QStringList registerProblems(const QSqlDatabase& db)
{
    QStringList problems;
    for (const QString& problem : Dialect::storageProblems(db))
        problems << QStringLiteral("controllo di integrità: ") + problem;
    for (const Rule& rule : kRules) {
        // The rule texts are plain UTF-8 char arrays with accented letters, so they are decoded
        // explicitly here and below.
        QSqlQuery rows = exec(db, QString::fromUtf8(rule.sql));
        // Each offending row becomes its own line: three RIAs outside every period give three
        // problems.
        while (rows.next())
            problems << QString::fromUtf8(rule.problem) + QStringLiteral(": ") +
                            rows.value(0).toString();
    }
    // At most one line comes from the chain, naming the first entry that fails; since each hash
    // builds on the one before, that is where to start looking.
    if (const std::optional<qint64> entry = VolunteerRegister::verify(db).firstBadEntry)
        problems << QStringLiteral("registro dei volontari: la voce n. %1 non corrisponde alla sua "
                                   "impronta")
                        .arg(*entry);
    // Descriptions are compared folded, which SQL cannot do for accented capitals.
    for (const QList<Category>& group : lookAlikeCategories(db)) {
        // A group gives one line listing its IDs, such as "ID 3, ID 8", because the problem lies
        // between the categories and not in a single one.
        QStringList ids;
        for (const Category& category : group)
            ids << QStringLiteral("ID %1").arg(category.ID);
        problems << QStringLiteral("categorie con descrizioni che si confondono: ") +
                        ids.join(QStringLiteral(", "));
    }
    return problems;
}

} // namespace brevandia
