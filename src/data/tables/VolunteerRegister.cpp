/*
 * Keeps the register of volunteers as a chain of entries: enrolling, correcting and ending service
 * each append a row to TabellaVolontari, and nothing here updates or deletes one. A person's
 * present state is the latest entry under their number, found through VolontariAttuali or by the
 * highest ID. Each write cleans or copies the facts, checks them, compares them with the stored
 * state inside a write scope, appends and commits. An entry's hash covers its own columns and the
 * hash before it, and verify recomputes that chain from the first row.
 */
#include "data/tables/VolunteerRegister.h"

#include "data/engine/JournalTables.h"

#include "data/engine/Sql.h"
#include "data/values/DateText.h"
#include "data/values/FiscalCode.h"
#include "data/values/HashChain.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>
#include <vector>

namespace brevandia {

namespace {

// The columns of TabellaVolontari in table order: the chain hashes those from ID to Utente.
const QString kColumns = QStringLiteral(
    "ID, IDvolontario, Tipo, RettificaDi, Cognome, Nome, CodiceFiscale, LuogoNascita, "
    "DataNascita, Residenza, Domicilio, DataInizio, DataFine, Occasionale, Note, ScrittoIl, "
    "Computer, Utente, HashPrecedente, Hash");
// Positions 0 to 17 of kColumns, ID to Utente. The two hashes stay outside, since an entry's hash
// cannot cover itself and the previous one is passed to entryHash separately.
constexpr int kHashedColumns = 18;
// Zero-based position, hence the same 18 as the count of hashed columns before it.
constexpr int kPreviousHash = 18;
constexpr int kHash = 19;
// The columns that hold whole numbers; every other holds text.
constexpr int kWholeColumns[] = {0, 1, 3, 13};

// Takes a position in kColumns: 3 (RettificaDi) is a whole number, 4 (Cognome) a text. Moving a
// column means changing kWholeColumns too, or its values are converted to the wrong form before
// hashing.
bool wholeColumn(int column)
{
    return std::find(std::begin(kWholeColumns), std::end(kWholeColumns), column) !=
           std::end(kWholeColumns);
}

// A stored value in the one form both engines give it back in, so that the hash of what was
// written and of what is read agree: a whole number, a text, or no value.
QVariant storedForm(const QVariant& value, int column)
{
    // Every kind of null becomes the same invalid variant, so a typed null from the driver and an
    // empty one from append hash alike.
    if (value.isNull() || !value.isValid())
        return QVariant();
    if (wholeColumn(column))
        return QVariant(value.toLongLong());
    return QVariant(value.toString());
}

// Optional texts left empty are stored and hashed as no value; entryOf turns them back into empty
// strings.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// An invalid date stands for an empty box and becomes no value; read back, the empty text gives an
// invalid date again.
QVariant dateOrNull(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// The array follows the numeric order of EntryKind, which indexes it. These texts are also what
// the Tipo column holds, so with a changed one kindOf would no longer recognise the rows already
// written.
const QString& kindName(EntryKind kind)
{
    static const QString names[] = {QStringLiteral("Iscrizione"), QStringLiteral("Rettifica"),
                                    QStringLiteral("Cessazione")};
    return names[static_cast<int>(kind)];
}

// Any text other than the correction and end names counts as an enrolment.
EntryKind kindOf(const QString& name)
{
    if (name == kindName(EntryKind::Correction))
        return EntryKind::Correction;
    if (name == kindName(EntryKind::End))
        return EntryKind::End;
    return EntryKind::Enrolment;
}

// Brings the facts to the form that is checked, compared and stored. The note is left exactly as
// given, blanks included.
VolunteerFacts cleaned(VolunteerFacts facts)
{
    facts.surname = facts.surname.trimmed();
    facts.name = facts.name.trimmed();
    facts.fiscalCode = FiscalCode::normalized(facts.fiscalCode);
    facts.birthPlace = facts.birthPlace.trimmed();
    facts.residence = facts.residence.trimmed();
    facts.domicile = facts.domicile.trimmed();
    return facts;
}

// Throws at the first rule broken, with a message for the user. Expects facts already through
// cleaned: a surname of blanks alone would otherwise pass the isEmpty test.
void check(const VolunteerFacts& facts)
{
    if (facts.surname.isEmpty())
        throw RefusedVolunteer(QStringLiteral("Il campo Cognome è vuoto: inserire il cognome del "
                                              "volontario. Nulla è stato registrato."));
    if (facts.name.isEmpty())
        throw RefusedVolunteer(QStringLiteral("Il campo Nome è vuoto: inserire il nome del "
                                              "volontario. Nulla è stato registrato."));
    if (!facts.serviceBegan.isValid())
        throw RefusedVolunteer(QStringLiteral("Il campo Data inizio è vuoto: inserire la data in "
                                              "cui il volontario ha iniziato il servizio. Nulla "
                                              "è stato registrato."));
    // The code is optional; only one that was given is examined.
    if (!facts.fiscalCode.isEmpty()) {
        const QString problem = fiscalCodeProblem(facts.fiscalCode);
        if (!problem.isEmpty())
            throw RefusedVolunteer(QStringLiteral("Codice fiscale: %1 Nulla è stato registrato.")
                                       .arg(problem));
    }
    // One day of service is allowed: begun on 10/03/2024, an end on 10/03/2024 passes and one on
    // 09/03/2024 is refused. Without an end date the service is open and there is nothing to
    // compare.
    if (facts.serviceEnded.isValid() && facts.serviceEnded < facts.serviceBegan)
        throw RefusedVolunteer(QStringLiteral("La data di fine servizio (%1) è precedente alla "
                                              "data di inizio (%2). Nulla è stato registrato.")
                                   .arg(DateText::show(facts.serviceEnded),
                                        DateText::show(facts.serviceBegan)));
    if (facts.birthDate.isValid() && facts.birthDate > facts.serviceBegan)
        throw RefusedVolunteer(QStringLiteral("La data di nascita (%1) è successiva alla data di "
                                              "inizio del servizio (%2). Nulla è stato "
                                              "registrato.")
                                   .arg(DateText::show(facts.birthDate),
                                        DateText::show(facts.serviceBegan)));
}

// `writtenAt` read too: the current state does without it (parsing the moment of 5,000
// entries took longer than reading them).
VolunteerEntry entryOf(const QSqlQuery& query, bool withWrittenAt = true)
{
    // The positions below are those of kColumns, so the query must select exactly that list in
    // that order.
    QVariantList v;
    for (int column = 0; column <= kHash; ++column)
        v << storedForm(query.value(column), column);
    VolunteerEntry entry;
    entry.id = v[0].toLongLong();
    entry.person = v[1].toLongLong();
    entry.kind = kindOf(v[2].toString());
    // Left unset when the column is null, as it is for an enrolment, so that no entry seems to
    // correct number 0.
    if (!v[3].isNull())
        entry.corrects = v[3].toLongLong();
    VolunteerFacts& f = entry.facts;
    f.surname = v[4].toString();
    f.name = v[5].toString();
    f.fiscalCode = v[6].toString();
    f.birthPlace = v[7].toString();
    f.birthDate = QDate::fromString(v[8].toString(), Qt::ISODate);
    f.residence = v[9].toString();
    f.domicile = v[10].toString();
    f.serviceBegan = QDate::fromString(v[11].toString(), Qt::ISODate);
    f.serviceEnded = QDate::fromString(v[12].toString(), Qt::ISODate);
    f.occasional = v[13].toLongLong() != 0;
    f.note = v[14].toString();
    if (withWrittenAt)
        entry.writtenAt = QDateTime::fromString(v[15].toString(), Qt::ISODateWithMs);
    entry.computer = v[16].toString();
    entry.user = v[17].toString();
    entry.previousHash = v[18].toString();
    entry.hash = v[19].toString();
    return entry;
}

// The entry's ID becomes the volunteer's latestEntry, so the entry passed has to be the person's
// last one; requirePerson relies on it to notice a change made meanwhile.
Volunteer volunteerOf(const VolunteerEntry& entry)
{
    return Volunteer{entry.person, entry.id, entry.facts};
}

// `where` is put into the SQL as it is, so it holds fixed text only, and anything typed goes
// through `values`. The order by ID is the order of the chain.
QList<VolunteerEntry> selectEntries(const QSqlDatabase& db, const QString& where,
                                    const QVariantList& values = {}, bool withWrittenAt = true)
{
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT %1 FROM TabellaVolontari %2 ORDER BY ID")
                               .arg(kColumns, where),
                           values);
    QList<VolunteerEntry> entries;
    while (query.next())
        entries << entryOf(query, withWrittenAt);
    return entries;
}

// Each person's latest entry, as the trigger after every entry keeps it in VolontariAttuali.
const QString kLatest = QStringLiteral("WHERE ID IN (SELECT UltimaVoce FROM VolontariAttuali)");

// The people's latest entries that `where` (on VolontariAttuali) picks, by surname and name.
QList<Volunteer> latestOf(const QSqlDatabase& db, const QString& where,
                          const QVariantList& values = {})
{
    // Each name folded once, not at every comparison of the sort.
    struct Keyed
    {
        // The folded forms serve only the sort; the volunteer keeps the spelling as stored.
        QString surname, name;
        Volunteer volunteer;
    };
    std::vector<Keyed> keyed;
    // The moment of writing is skipped, as a Volunteer has no place for it.
    for (const VolunteerEntry& entry :
         selectEntries(db,
                       QStringLiteral("WHERE ID IN (SELECT UltimaVoce FROM VolontariAttuali %1)")
                           .arg(where),
                       values, false))
        keyed.push_back({entry.facts.surname.toCaseFolded(), entry.facts.name.toCaseFolded(),
                         volunteerOf(entry)});
    // The person's number settles equal names, so two people called Mario Rossi come out in the
    // same order each time.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return std::tie(a.surname, a.name, a.volunteer.person) <
               std::tie(b.surname, b.name, b.volunteer.person);
    });
    QList<Volunteer> people;
    people.reserve(qsizetype(keyed.size()));
    for (Keyed& k : keyed)
        people << std::move(k.volunteer);
    return people;
}

// The typed text without its blanks, for the engine's lower() to fold as it folded the stored
// key; nullopt when it holds a letter beyond ASCII, which lower() folds on one engine and not
// on the other.
std::optional<QString> storedKeyForm(const QString& typed)
{
    // "De Luca" gives "DeLuca", with its capitals kept for lower() to fold, while "Nicolò" gives
    // nullopt and the caller has to do without the stored key.
    QString key;
    for (const QChar c : typed) {
        if (c.isSpace())
            continue;
        if (c.unicode() > 127)
            return std::nullopt;
        key += c;
    }
    return key;
}

// A write of its own, or a part of the caller's when one is open on the connection.
class WriteScope
{
public:
    explicit WriteScope(const QSqlDatabase& db)
    {
        // With a transaction already open, own_ stays empty and commit does nothing: the entry
        // then stands or falls with the caller's own commit.
        if (openTransactions(db) == 0)
            own_.emplace(db);
    }
    void commit()
    {
        if (own_)
            own_->commit();
    }

private:
    std::optional<Transaction> own_;
};

// Refuses a codice fiscale that a volunteer in service other than `person` holds.
void refuseTakenCode(const QSqlDatabase& db, const VolunteerFacts& facts, qint64 person)
{
    // Many volunteers may have no code on record, and an empty one is not a clash.
    if (facts.fiscalCode.isEmpty())
        return;
    // Only latest entries are searched, so a code that a correction has since replaced is free
    // again. The person's own number is left out, or a correction that keeps the code would be
    // refused.
    const QList<VolunteerEntry> holders = selectEntries(
        db, kLatest + QStringLiteral(" AND CodiceFiscale = ? AND IDvolontario <> ?"),
        {facts.fiscalCode, person});
    for (const VolunteerEntry& holder : holders) {
        // Someone whose service has ended does not block the code, so the same person can be
        // enrolled again under a new number.
        if (holder.facts.serviceEnded.isValid())
            continue;
        throw RefusedVolunteer(QStringLiteral("Il codice fiscale %1 è già di %2, nel registro dei "
                                              "volontari dalla voce n. %3. Nulla è stato "
                                              "registrato.")
                                   .arg(facts.fiscalCode, volunteerOf(holder).displayName())
                                   .arg(holder.person));
    }
}

// Appends one entry to the chain, inside the write transaction open on `db`: its ID follows
// the last, its previous hash is the last entry's hash.
qint64 append(const QSqlDatabase& db, std::optional<qint64> person, EntryKind kind,
              std::optional<qint64> corrects, const VolunteerFacts& facts)
{
    // The ID and hash read here must still be the last at the INSERT. If another write came
    // between them, two entries would continue from the same one.
    QSqlQuery last = exec(db, QStringLiteral("SELECT ID, Hash FROM TabellaVolontari ORDER BY ID "
                                             "DESC LIMIT 1"));
    const bool any = last.next();
    // After entry 41 the new one is 42; in an empty table it is 1 and the chain starts from
    // startHash.
    const qint64 id = any ? last.value(0).toLongLong() + 1 : 1;
    const QString previousHash = any ? last.value(1).toString() : HashChain::startHash();
    // Closes the read before the INSERT runs on the same connection.
    last.finish();
    // In the order of kColumns. An enrolment comes without a person and takes its own ID as the
    // number: entry 42 enrols volunteer 42, and later entries for that person carry 42 in
    // IDvolontario.
    const QVariantList hashed{
        QVariant(id),
        QVariant(person.value_or(id)),
        QVariant(kindName(kind)),
        corrects ? QVariant(*corrects) : QVariant(),
        QVariant(facts.surname),
        QVariant(facts.name),
        textOrNull(facts.fiscalCode),
        textOrNull(facts.birthPlace),
        dateOrNull(facts.birthDate),
        textOrNull(facts.residence),
        textOrNull(facts.domicile),
        dateOrNull(facts.serviceBegan),
        dateOrNull(facts.serviceEnded),
        QVariant(qint64(facts.occasional ? 1 : 0)),
        textOrNull(facts.note),
        QVariant(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)),
        // Where and by whom, as the journal of changes records them.
        QVariant(JournalTables::computerName()),
        QVariant(JournalTables::systemUser())};
    QVariantList values;
    // The values are normalised before hashing, and the same normalised values are inserted,
    // because verify applies storedForm to what it reads and must arrive at the same hash.
    for (int column = 0; column < kHashedColumns; ++column)
        values << storedForm(hashed[column], column);
    const QString hash = HashChain::entryHash(previousHash, values);
    // These fill positions 18 and 19, making 20 values for the 20 placeholders.
    values << previousHash << hash;
    exec(db,
         QStringLiteral("INSERT INTO TabellaVolontari (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
             .arg(kColumns),
         values);
    return id;
}

// Loads the person's present state and refuses if it moved on since the window read it: loaded at
// entry 40 and now at 43, it throws StaleVolunteer. Without latestAsLoaded that comparison is
// skipped. Called inside the write scope, so that the state checked is the one the new entry
// follows.
Volunteer requirePerson(const QSqlDatabase& db, qint64 person,
                        std::optional<qint64> latestAsLoaded)
{
    const std::optional<Volunteer> found = VolunteerRegister::find(db, person);
    if (!found)
        throw Failure(QStringLiteral("Il volontario n. %1 non è nel registro dei volontari: nulla "
                                     "è stato registrato.")
                          .arg(person));
    if (latestAsLoaded && *latestAsLoaded != found->latestEntry)
        throw StaleVolunteer(QStringLiteral("Nel frattempo è stata registrata un'altra voce per %1 "
                                            "(n. %2), forse da un altro computer. Nulla è stato "
                                            "registrato: controllare i dati come sono ora e "
                                            "ripetere l'operazione se serve ancora.")
                                 .arg(found->displayName())
                                 .arg(found->latestEntry));
    return *found;
}

} // namespace

QString entryKindText(EntryKind kind)
{
    return kindName(kind);
}

QString Volunteer::displayName() const
{
    return facts.surname + QChar(' ') + facts.name;
}

// Both ends count as days of service. Without a start date the answer is no; without an end date
// the service goes on indefinitely.
bool Volunteer::servingOn(const QDate& day) const
{
    return facts.serviceBegan.isValid() && facts.serviceBegan <= day &&
           (!facts.serviceEnded.isValid() || day <= facts.serviceEnded);
}

namespace VolunteerRegister {

// Lets a caller test the facts with no database at hand; whether the codice fiscale is taken is
// only seen by enrol and correct.
void checkFacts(const VolunteerFacts& facts)
{
    check(cleaned(facts));
}

// Returns the new volunteer's number, which is also the ID of the enrolment entry. Facts are
// checked before the write scope opens, so a refused form does not start a transaction.
qint64 enrol(const QSqlDatabase& db, const VolunteerFacts& given)
{
    const VolunteerFacts facts = cleaned(given);
    check(facts);
    WriteScope write(db);
    // Numbers start from 1, so 0 leaves nobody out of the search.
    refuseTakenCode(db, facts, 0);
    const qint64 person = append(db, std::nullopt, EntryKind::Enrolment, std::nullopt, facts);
    write.commit();
    return person;
}

// `given` is the full set of facts after the correction, not just the changed ones: a box left
// empty clears the stored value. Returns the ID of the new entry, not the person's number.
qint64 correct(const QSqlDatabase& db, qint64 person, const VolunteerFacts& given,
               std::optional<qint64> latestAsLoaded)
{
    const VolunteerFacts facts = cleaned(given);
    check(facts);
    WriteScope write(db);
    const Volunteer stored = requirePerson(db, person, latestAsLoaded);
    // Compared after cleaning, so a surname that differs only by a trailing blank counts as
    // unchanged and adds no entry.
    if (stored.facts == facts)
        throw RefusedVolunteer(QStringLiteral("La rettifica di %1 non cambia nulla: nessun dato "
                                              "differisce dalla voce n. %2. Nulla è stato "
                                              "registrato.")
                                   .arg(stored.displayName())
                                   .arg(stored.latestEntry));
    refuseTakenCode(db, facts, person);
    // RettificaDi points to the entry being replaced, so successive corrections link back one by
    // one.
    const qint64 id = append(db, person, EntryKind::Correction, stored.latestEntry, facts);
    write.commit();
    return id;
}

// Repeats the stored facts in a new entry with the end date added, since each entry holds the
// person's whole state. Returns the ID of that entry.
qint64 endService(const QSqlDatabase& db, qint64 person, const QDate& ended, const QString& note,
                  std::optional<qint64> latestAsLoaded)
{
    if (!ended.isValid())
        throw RefusedVolunteer(QStringLiteral("Il campo Data fine è vuoto: inserire la data in cui "
                                              "il volontario ha cessato il servizio. Nulla è "
                                              "stato registrato."));
    WriteScope write(db);
    const Volunteer stored = requirePerson(db, person, latestAsLoaded);
    // Tested inside the write scope, on the state as it is now. A second end entry is refused; the
    // date can still change through correct.
    if (stored.facts.serviceEnded.isValid())
        throw RefusedVolunteer(QStringLiteral("Il servizio di %1 è già cessato il %2 (voce n. %3): "
                                              "per cambiare la data registrare una rettifica. "
                                              "Nulla è stato registrato.")
                                   .arg(stored.displayName(),
                                        DateText::show(stored.facts.serviceEnded))
                                   .arg(stored.latestEntry));
    VolunteerFacts facts = stored.facts;
    facts.serviceEnded = ended;
    // A blank note keeps the one on record; any other replaces it.
    if (!note.trimmed().isEmpty())
        facts.note = note;
    // Run on the combined facts, because only here do the new end date and the stored start date
    // meet.
    check(facts);
    const qint64 id = append(db, person, EntryKind::End, stored.latestEntry, facts);
    write.commit();
    return id;
}

// Includes those whose service has ended; callers tell them apart by serviceEnded or servingOn.
QList<Volunteer> current(const QSqlDatabase& db)
{
    return latestOf(db, QString());
}

// Regular and occasional add up to everybody, while the ended are counted within both: 12 people
// with 3 occasional and 2 ended give 9, 3 and 2. SUM over an empty table is null, hence the
// COALESCE to 0.
VolunteerCounts counts(const QSqlDatabase& db)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT COUNT(*), COALESCE(SUM(Occasionale), 0), "
                                              "COALESCE(SUM(Cessato), 0) FROM VolontariAttuali"));
    VolunteerCounts counted;
    if (query.next()) {
        counted.occasional = query.value(1).toInt();
        counted.regular = query.value(0).toInt() - counted.occasional;
        counted.ended = query.value(2).toInt();
    }
    return counted;
}

// One page of the list, sorted by the database: regular volunteers before occasional ones, then by
// the stored name keys and the number. A first of 50 and a count of 25 give the 51st to the 75th.
// listedAt counts by the same four columns, so the two orders must change together.
QList<Volunteer> listed(const QSqlDatabase& db, int first, int count)
{
    // Both joined tables have columns such as IDvolontario, so each name needs its prefix. The
    // split relies on the comma and single blank that separate the names in kColumns; the result
    // is built once and kept.
    static const QString columns = [] {
        QStringList prefixed;
        for (const QString& column : kColumns.split(QStringLiteral(", ")))
            prefixed << QStringLiteral("v.") + column;
        return prefixed.join(QStringLiteral(", "));
    }();
    // Negative arguments become 0, as engines differ on what a negative LIMIT or OFFSET means.
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT %1 FROM VolontariAttuali a JOIN TabellaVolontari "
                                          "v ON v.ID = a.UltimaVoce ORDER BY a.Occasionale, "
                                          "a.OrdineCognome, a.OrdineNome, a.IDvolontario "
                                          "LIMIT ? OFFSET ?")
                               .arg(columns),
                           {std::max(count, 0), std::max(first, 0)});
    QList<Volunteer> people;
    while (query.next())
        people << volunteerOf(entryOf(query, false));
    return people;
}

// The zero-based place of the person in the order of listed, found by counting the rows that sort
// before theirs: with three ahead the answer is 3, which listed takes as `first`. Nothing when the
// person is not in VolontariAttuali.
std::optional<int> listedAt(const QSqlDatabase& db, qint64 person)
{
    QSqlQuery query = exec(
        db,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM VolontariAttuali a WHERE (a.Occasionale, "
                       "a.OrdineCognome, a.OrdineNome, a.IDvolontario) < (p.Occasionale, "
                       "p.OrdineCognome, p.OrdineNome, p.IDvolontario)) FROM VolontariAttuali p "
                       "WHERE p.IDvolontario = ?"),
        {person});
    if (!query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

bool any(const QSqlDatabase& db)
{
    QSqlQuery query = exec(db, QStringLiteral("SELECT 1 FROM VolontariAttuali LIMIT 1"));
    return query.next();
}

// Looks for the typed text anywhere in the name key, blanks ignored. Empty text leaves a pattern
// that matches any key.
QList<Volunteer> nameContaining(const QSqlDatabase& db, const QString& typed)
{
    const std::optional<QString> key = storedKeyForm(typed);
    // Such a text cannot be compared with the stored key alike on both engines, so the whole
    // current list comes back unfiltered.
    if (!key)
        return current(db);
    QString pattern = *key;
    // Makes typed wildcards count as plain characters: a_b becomes a\_b. The backslash goes first,
    // or the ones added for % and _ would themselves be doubled.
    pattern.replace(QChar('\\'), QStringLiteral("\\\\"))
        .replace(QChar('%'), QStringLiteral("\\%"))
        .replace(QChar('_'), QStringLiteral("\\_"));
    return latestOf(db,
                    QStringLiteral("WHERE ChiaveNome LIKE lower(?) ESCAPE '\\'"),
                    {QStringLiteral("%") + pattern + QStringLiteral("%")});
}

// Reads the chain itself, not VolontariAttuali: the highest ID under the number is the present
// state.
std::optional<Volunteer> find(const QSqlDatabase& db, qint64 person)
{
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT %1 FROM TabellaVolontari WHERE IDvolontario = ? "
                                          "ORDER BY ID DESC LIMIT 1")
                               .arg(kColumns),
                           {person});
    if (!query.next())
        return std::nullopt;
    return volunteerOf(entryOf(query));
}

// The full history in chain order, with the moment each entry was written.
QList<VolunteerEntry> entries(const QSqlDatabase& db)
{
    return selectEntries(db, QString());
}

QString nameKey(const QString& cognomeNome)
{
    // "Rossi  Mario", "ROSSI MARIO" and "De Luca" beside "DeLuca": one person to whoever typed.
    QString key;
    for (const QChar c : cognomeNome)
        if (!c.isSpace())
            key += c;
    // Folded here by Qt, accented letters included, unlike the engine's lower().
    return key.toCaseFolded();
}

// People whose surname and name, in that order, equal the typed text apart from blanks and case.
// The database only narrows the candidates; nameKey decides.
QList<Volunteer> matchingName(const QSqlDatabase& db, const QString& cognomeNome)
{
    const QString key = nameKey(cognomeNome);
    QList<Volunteer> found;
    // Blanks alone match nobody.
    if (key.isEmpty())
        return found;
    const std::optional<QString> stored = storedKeyForm(cognomeNome);
    const QList<Volunteer> candidates =
        stored ? latestOf(db, QStringLiteral("WHERE ChiaveNome = lower(?)"), {*stored})
               : current(db);
    // Needed above all when the text holds a letter beyond ASCII: "Rossi Nicolò" makes every
    // current volunteer a candidate, and this comparison picks the right ones.
    for (const Volunteer& volunteer : candidates)
        if (nameKey(volunteer.displayName()) == key)
            found << volunteer;
    return found;
}

// Walks the chain from the start, recomputing each hash, and reports the number of entries, the
// first that does not fit and the last stored hash. On an empty table that hash is startHash and
// no entry is bad.
ChainCheck verify(const QSqlDatabase& db)
{
    // Holds one view of the table for the whole walk, so entries added meanwhile do not enter it
    // halfway.
    ReadSnapshot snapshot(db);
    QSqlQuery query = exec(
        db, QStringLiteral("SELECT %1 FROM TabellaVolontari ORDER BY ID").arg(kColumns));
    ChainCheck result;
    QString previous = HashChain::startHash();
    while (query.next()) {
        ++result.entries;
        QVariantList values;
        for (int column = 0; column < kHashedColumns; ++column)
            values << storedForm(query.value(column), column);
        const QString stored = query.value(kHash).toString();
        // An entry fails if its link or its own content disagrees. With entry 2 gone from 1, 2, 3,
        // the third still names the second's hash where the first's is expected, so 3 is reported.
        if (!result.firstBadEntry &&
            (query.value(kPreviousHash).toString() != previous ||
             HashChain::entryHash(previous, values) != stored))
            result.firstBadEntry = query.value(0).toLongLong();
        // Goes on from the hash as stored, not the recomputed one, since that is what the next
        // entry was linked to.
        previous = stored;
    }
    result.lastHash = previous;
    return result;
}

} // namespace VolunteerRegister

} // namespace brevandia
