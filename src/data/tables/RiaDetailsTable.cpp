/*
 * Reads and writes the person rows of the RIAs in TabellaRIAdettagli, where each row carries one
 * volunteer's service beside a repeated copy of its RIA's header. Shared column lists and value
 * builders assemble the SQL, so the lists and the values bound to them have to keep the same
 * order. Reads turn query rows into structs, keeping null apart from empty or zero where the
 * struct has an optional. The writes do their checks and changes inside one transaction, and
 * modify and remove first compare the stored row with the one the window loaded. Rows are tied to
 * the register of volunteers through IDvolontario, set on add, on modify with relink, or in bulk
 * by spelling through link.
 */
#include "data/tables/RiaDetailsTable.h"

#include "data/engine/Sql.h"
#include "data/values/StaleRow.h"
#include "platform/Failure.h"

#include <QSqlRecord>
#include <QStringList>

namespace brevandia {

namespace {

// Column names, written once.
const QString kTable = QStringLiteral("TabellaRIAdettagli");
const QString kID = QStringLiteral("ID");
const QString kIDria = QStringLiteral("IDria");
const QString kTrimID = QStringLiteral("TrimID");
const QString kDataAgg = QStringLiteral("DataAgg");
const QString kNumeroRIA = QStringLiteral("NumeroRIA");
const QString kCombo1 = QStringLiteral("Combo1");
const QString kCombo2 = QStringLiteral("Combo2");
const QString kAttivazioneData = QStringLiteral("AttivazioneData");
const QString kAttivazioneOra = QStringLiteral("AttivazioneOra");
const QString kPartenzaDallaSede = QStringLiteral("PartenzaDallaSede");
const QString kPartenzaOra = QStringLiteral("PartenzaOra");
const QString kRientroInSede = QStringLiteral("RientroInSede");
const QString kRientroOra = QStringLiteral("RientroOra");
const QString kLuogoInterventoComune = QStringLiteral("LuogoInterventoComune");
const QString kLocalita = QStringLiteral("Localita");
const QString kTipoInterAltro = QStringLiteral("TipoInterAltro");
const QString kTargaAutomezzo = QStringLiteral("TargaAutomezzo");
const QString kKmPartenza = QStringLiteral("KmPartenza");
const QString kKmRientro = QStringLiteral("KmRientro");
const QString kKmTotali = QStringLiteral("KmTotali");
const QString kCognomeNome = QStringLiteral("CognomeNome");
const QString kDataIniz = QStringLiteral("DataIniz");
const QString kOraIniz = QStringLiteral("OraIniz");
const QString kDataFine = QStringLiteral("DataFine");
const QString kOraFine = QStringLiteral("OraFine");
const QString kTotaleOre = QStringLiteral("TotaleOre");
const QString kRimborso = QStringLiteral("Rimborso");
const QString kIDvolontario = QStringLiteral("IDvolontario");

// The order here fixes the order of the question marks in add and modify, so a column added or
// moved here has to be added or moved in headerValues too. A mismatch of position would store
// values under the wrong columns without an SQL error. readRow goes by name and does not depend on
// the order.
const QStringList& headerColumns()
{
    static const QStringList columns{kCombo1,
                                     kCombo2,
                                     kAttivazioneData,
                                     kAttivazioneOra,
                                     kPartenzaDallaSede,
                                     kPartenzaOra,
                                     kRientroInSede,
                                     kRientroOra,
                                     kLuogoInterventoComune,
                                     kLocalita,
                                     kTipoInterAltro,
                                     kTargaAutomezzo,
                                     kKmPartenza,
                                     kKmRientro,
                                     kKmTotali};
    return columns;
}

// add and modify bind the person's five values by hand in this same order, then the hours and
// reimbursement. selectColumns uses the list as well, so a new column here reaches the reads and
// both writes.
const QStringList& personColumns()
{
    static const QStringList columns{kCognomeNome, kDataIniz, kOraIniz, kDataFine, kOraFine};
    return columns;
}

// An optional without value becomes an invalid QVariant, which Qt SQL binds as NULL. In the header
// that stores no value; in modify's person update it is what makes COALESCE keep the stored text.
QVariant nullable(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant nullable(const std::optional<double>& number)
{
    return number ? QVariant(*number) : QVariant();
}

// In the order of headerColumns().
QVariantList headerValues(const RiaHeader& header)
{
    // The first eleven texts are bound as they are, while the plate and the three kilometre
    // figures go through nullable, so a box left empty is stored as NULL and not as an empty text
    // or 0.
    return {header.combo1,
            header.combo2,
            header.attivazioneData,
            header.attivazioneOra,
            header.partenzaDallaSede,
            header.partenzaOra,
            header.rientroInSede,
            header.rientroOra,
            header.luogoInterventoComune,
            header.localita,
            header.tipoInterAltro,
            nullable(header.targaAutomezzo),
            nullable(header.kmPartenza),
            nullable(header.kmRientro),
            nullable(header.kmTotali)};
}

// A NULL column reads as an empty text, so callers that must tell the two apart test isNull
// themselves, as readRow does for the plate.
QString text(const QSqlQuery& query, const QString& column)
{
    return query.value(column).toString();
}

std::optional<double> number(const QSqlQuery& query, const QString& column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// NULL means nobody is linked; without this test it would read as person 0.
std::optional<qint64> key(const QSqlQuery& query, const QString& column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

// Needs a query made with selectColumns, since it looks up each column by name. modify and remove
// hand its result to requireAsLoaded, so a field left out here would escape the comparison with
// the loaded row.
RiaDetailRow readRow(const QSqlQuery& query)
{
    RiaDetailRow row;
    row.id = query.value(kID).toLongLong();
    RiaHeader& header = row.header;
    header.combo1 = text(query, kCombo1);
    header.combo2 = text(query, kCombo2);
    header.attivazioneData = text(query, kAttivazioneData);
    header.attivazioneOra = text(query, kAttivazioneOra);
    header.partenzaDallaSede = text(query, kPartenzaDallaSede);
    header.partenzaOra = text(query, kPartenzaOra);
    header.rientroInSede = text(query, kRientroInSede);
    header.rientroOra = text(query, kRientroOra);
    header.luogoInterventoComune = text(query, kLuogoInterventoComune);
    header.localita = text(query, kLocalita);
    header.tipoInterAltro = text(query, kTipoInterAltro);
    // The plate keeps NULL distinct from an empty text, matching how headerValues writes it.
    if (!query.value(kTargaAutomezzo).isNull())
        header.targaAutomezzo = text(query, kTargaAutomezzo);
    header.kmPartenza = number(query, kKmPartenza);
    header.kmRientro = number(query, kKmRientro);
    header.kmTotali = number(query, kKmTotali);
    row.person = {text(query, kCognomeNome), text(query, kDataIniz), text(query, kOraIniz),
                  text(query, kDataFine), text(query, kOraFine)};
    row.totaleOre = text(query, kTotaleOre);
    // Reimbursements are stored as whole cents, the form add and modify write with cents(): a
    // stored 1250 is 12,50. NULL stays without value, so a missing reimbursement is not shown as
    // zero.
    if (!query.value(kRimborso).isNull())
        row.rimborso = Amount::fromCents(query.value(kRimborso).toLongLong());
    row.idVolontario = key(query, kIDvolontario);
    return row;
}

// Lists 24 columns: the ID, fifteen of the header, five of the person, then hours, reimbursement
// and linked person. The RIA's key, period, date and number are not among them, so RiaDetailRow
// cannot tell which RIA it belongs to.
QString selectColumns()
{
    return (QStringList{kID} + headerColumns() + personColumns() +
            QStringList{kTotaleOre, kRimborso, kIDvolontario})
        .join(QStringLiteral(", "));
}

// For 3 it gives "?, ?, ?". For 0 it gives an empty text, which is why servicesSpelled builds its
// IN list only when there are spellings.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Names the row in the refusal message by the volunteer as loaded, because the stored row may have
// been renamed or deleted meanwhile.
QString rowWhat(const std::optional<RiaDetailRow>& row)
{
    return row ? QStringLiteral("la riga di %1").arg(row->person.cognomeNome) : QString();
}

} // namespace

namespace RiaDetailsTable {

// NULLS FIRST is spelled out because the engines differ by default in ascending order: SQLite puts
// nulls first, PostgreSQL last.
QList<RiaDetailRow> readForRia(const QSqlDatabase& db, qint64 idRia)
{
    // Rows of one RIA share their date; the ID keeps the order of entry among them.
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 NULLS FIRST, %5")
                               .arg(selectColumns(), kTable, kIDria, kDataAgg, kID),
                           {idRia});
    QList<RiaDetailRow> rows;
    while (query.next())
        rows << readRow(query);
    return rows;
}

// Besides serving single reads, this supplies the current row that modify and remove compare with
// the loaded one, called inside their transaction.
std::optional<RiaDetailRow> readOne(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery query =
        exec(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(selectColumns(), kTable, kID),
             {id});
    if (!query.next())
        return std::nullopt;
    return readRow(query);
}

qint64 add(const QSqlDatabase& db, const NewRiaDetail& row)
{
    // These 27 columns pair by position with the values built below: four for the RIA, fifteen for
    // the header, five for the person and three for hours, reimbursement and link. Change both
    // lists together.
    const QStringList columns = QStringList{kIDria, kTrimID, kDataAgg, kNumeroRIA} +
                                headerColumns() + personColumns() +
                                QStringList{kTotaleOre, kRimborso, kIDvolontario};
    // A missing period or date is bound as NULL. The date goes in as ISO text, yyyy-MM-dd, so that
    // sorting and MIN or MAX on DataAgg follow the calendar and servicesSpelled can parse it back.
    QVariantList values{row.idRia, row.periodId ? QVariant(*row.periodId) : QVariant(),
                        row.riaDate ? QVariant(row.riaDate->toString(Qt::ISODate)) : QVariant(),
                        row.numeroRia};
    values += headerValues(row.header);
    values += QVariantList{row.person.cognomeNome, row.person.dataIniz, row.person.oraIniz,
                           row.person.dataFine, row.person.oraFine};
    values += QVariantList{row.totaleOre, row.rimborso.cents(),
                           row.idVolontario ? QVariant(*row.idVolontario) : QVariant()};
    // Opened before the checks, so that they and the insert belong to one transaction. A refusal
    // throws before the insert is reached.
    Transaction transaction(db);
    // A volunteer of a RIA that another computer deleted would count in no list, yet in the
    // period's contribution.
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM TabellaRIA WHERE IDria = ?"), {row.idRia})
            .toLongLong() == 0)
        throw Failure(QStringLiteral("La RIA %1 non è più nel registro: un altro computer l'ha "
                                     "eliminata. Nulla è stato registrato.")
                          .arg(row.numeroRia));
    // The row is filed under the period its RIA belongs to, or its reimbursement would be
    // asked in another period's statement.
    if (row.periodId &&
        scalar(db,
               QStringLiteral("SELECT COUNT(*) FROM TabellaRIA r JOIN TabellaRend p "
                              "ON p.Anno = r.AnnoRIA AND p.TrimID = r.TrimID "
                              "WHERE r.IDria = ? AND p.RendID = ?"),
               {row.idRia, *row.periodId})
                .toLongLong() == 0)
        throw Failure(QStringLiteral("La RIA %1 non appartiene al periodo caricato: nulla è stato "
                                     "registrato.\nChiudere i dettagli, caricare il periodo della "
                                     "RIA e riaprirli.")
                          .arg(row.numeroRia));
    // Runs only after both checks. A row without a period skips the second one and is stored with
    // a NULL TrimID.
    const qint64 id = insertReturningKey(
        db,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(kTable, columns.join(QStringLiteral(", ")), placeholders(columns.size())),
        kID, values);
    transaction.commit();
    return id;
}

// Works in two steps: the header goes to every row with this idRia, then the person's values go to
// the single row personId. Both share one transaction, so the copies of the header cannot end up
// changed without the person's row, or the reverse.
bool modify(const QSqlDatabase& db, qint64 idRia, const RiaHeader& header, qint64 personId,
            const PersonChange& person, const std::optional<RiaDetailRow>& loaded)
{
    Transaction transaction(db);
    // Has to come before the header update, which normally rewrites this very row: compared
    // afterwards, it would differ from the loaded one through this call's own change.
    requireAsLoaded(readOne(db, personId), loaded, rowWhat(loaded));

    QStringList assignments;
    for (const QString& column : headerColumns())
        assignments << column + QStringLiteral(" = ?");
    // The fifteen header values fill the SET marks and idRia, appended last, fills the one in
    // WHERE.
    exec(db,
         QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
             .arg(kTable, assignments.join(QStringLiteral(", ")), kIDria),
         headerValues(header) + QVariantList{idRia});

    // An empty box keeps the stored value: COALESCE takes the column when the value is null.
    QStringList personAssignments;
    // For OraIniz this yields "OraIniz = COALESCE(?, OraIniz)". A text that is present but empty
    // is not null in the optional's sense; only an optional without value asks to keep the stored
    // one.
    for (const QString& column : personColumns())
        personAssignments << QStringLiteral("%1 = COALESCE(?, %1)").arg(column);
    // Hours and reimbursement are assigned without COALESCE, so the caller has to pass their full
    // new values even when only the name changes.
    personAssignments << kTotaleOre + QStringLiteral(" = ?") << kRimborso + QStringLiteral(" = ?");
    QVariantList personValues{nullable(person.cognomeNome), nullable(person.dataIniz),
                              nullable(person.oraIniz),     nullable(person.dataFine),
                              nullable(person.oraFine),     person.totaleOre,
                              person.rimborso.cents()};
    // Without relink the stored link stays, even under a new name. With relink and no
    // idVolontario, NULL is bound and the row becomes unlinked, so link can pick it up again by
    // its spelling. The mark and its value are both appended last to keep them aligned.
    if (person.relink) {
        personAssignments << kIDvolontario + QStringLiteral(" = ?");
        personValues << (person.idVolontario ? QVariant(*person.idVolontario) : QVariant());
    }
    const QSqlQuery update =
        exec(db,
             QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                 .arg(kTable, personAssignments.join(QStringLiteral(", ")), kID),
             personValues + QVariantList{personId});
    // Zero rows means no row has personId. The commit below still runs, so the header rewrite
    // stands although the caller gets false.
    const bool found = update.numRowsAffected() > 0;

    transaction.commit();
    return found;
}

void remove(const QSqlDatabase& db, qint64 id, const std::optional<RiaDetailRow>& loaded)
{
    Transaction transaction(db);
    // Read and compared inside the transaction, before the delete, so a row changed elsewhere
    // since loading is refused and not silently dropped.
    requireAsLoaded(readOne(db, id), loaded, rowWhat(loaded));
    exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kTable, kID), {id});
    transaction.commit();
}

// Builds one WHERE from up to two conditions joined by OR. With spellings A and B and person 7 it
// reads: name IN (?, ?) AND (link IS NULL OR link = ?), OR link = ?, bound to A, B, 7, 7. A row
// that meets both conditions still comes back once.
QList<RiaService> servicesSpelled(const QSqlDatabase& db, const QStringList& spellings,
                                  const std::optional<qint64>& person)
{
    QList<RiaService> services;
    // With neither spellings nor a person there would be no condition, and the statement would end
    // up with an empty WHERE.
    if (spellings.isEmpty() && !person)
        return services;
    const QStringList columns{kID,         kIDria,    kNumeroRIA, kDataAgg,  kCognomeNome,
                              kDataIniz,   kOraIniz,  kDataFine,  kOraFine,  kTotaleOre,
                              kLuogoInterventoComune, kLocalita,  kCombo2,   kIDvolontario};
    QVariantList values;
    QStringList conditions;
    if (!spellings.isEmpty()) {
        for (const QString& spelling : spellings)
            values << spelling;
        // A row of the name linked to someone else is that person's, not this one's.
        conditions << QStringLiteral("(%1 IN (%2) AND %3)")
                          .arg(kCognomeNome, placeholders(spellings.size()),
                               person ? QStringLiteral("(%1 IS NULL OR %1 = ?)").arg(kIDvolontario)
                                      : QStringLiteral("1 = 1"));
        // The person's key follows the spellings because its mark stands after the IN list.
        // Without a person the condition is 1 = 1, which has no mark, so nothing is bound and rows
        // of the name count whoever they are linked to.
        if (person)
            values << *person;
    }
    // Finds the rows linked to the person under any other spelling. The key is bound a second
    // time, as this condition has its own mark.
    if (person) {
        conditions << kIDvolontario + QStringLiteral(" = ?");
        values << *person;
    }
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4, %5")
                               .arg(columns.join(QStringLiteral(", ")), kTable,
                                    conditions.join(QStringLiteral(" OR ")), kDataAgg, kID),
                           values);
    while (query.next()) {
        RiaService service;
        service.id = query.value(kID).toLongLong();
        service.idRia = query.value(kIDria).toLongLong();
        service.numeroRia = text(query, kNumeroRIA);
        const QDate riaDate = QDate::fromString(text(query, kDataAgg), Qt::ISODate);
        // A NULL or unreadable DataAgg gives an invalid date, and riaDate then stays without
        // value; the service is still listed.
        if (riaDate.isValid())
            service.riaDate = riaDate;
        service.cognomeNome = text(query, kCognomeNome);
        service.dataIniz = text(query, kDataIniz);
        service.oraIniz = text(query, kOraIniz);
        service.dataFine = text(query, kDataFine);
        service.oraFine = text(query, kOraFine);
        service.totaleOre = text(query, kTotaleOre);
        service.luogoInterventoComune = text(query, kLuogoInterventoComune);
        service.localita = text(query, kLocalita);
        service.combo2 = text(query, kCombo2);
        service.idVolontario = key(query, kIDvolontario);
        services << service;
    }
    return services;
}

QList<SpelledName> unlinkedNames(const QSqlDatabase& db)
{
    // Groups by the exact stored text, so two spellings that differ in case or blanks are two
    // entries. MIN and MAX work on the ISO text, whose alphabetical order is also date order, and
    // skip NULL dates.
    QSqlQuery query = exec(db, QStringLiteral("SELECT %1, COUNT(*), MIN(%2), MAX(%2) FROM %3 "
                                              "WHERE %4 IS NULL AND %1 IS NOT NULL AND %1 <> '' "
                                              "GROUP BY %1")
                                   .arg(kCognomeNome, kDataAgg, kTable, kIDvolontario));
    QList<SpelledName> names;
    // When no row of a spelling has a date, MIN and MAX are NULL, the text is empty and the result
    // has no date.
    const auto date = [](const QVariant& value) -> std::optional<QDate> {
        const QDate parsed = QDate::fromString(value.toString(), Qt::ISODate);
        return parsed.isValid() ? std::optional(parsed) : std::nullopt;
    };
    // Values are taken by position because the counts and dates are expressions without a column
    // name of their own.
    while (query.next())
        names << SpelledName{query.value(0).toString(), query.value(1).toLongLong(),
                             date(query.value(2)), date(query.value(3))};
    return names;
}

qint64 link(const QSqlDatabase& db, const QList<NameLink>& links)
{
    // Starts a transaction only when none is open on this connection. Inside a caller's
    // transaction the links take effect with the caller's commit, and are lost if the caller rolls
    // back.
    const bool own = openTransactions(db) == 0;
    std::optional<Transaction> transaction;
    if (own)
        transaction.emplace(db);
    // The IS NULL condition leaves existing links alone: of five rows of a spelling with two
    // already linked, three change and count. For the same reason, when a spelling appears twice
    // in the list the first person gets the rows, and a repeated call adds nothing.
    qint64 linked = 0;
    for (const NameLink& link : links)
        linked += exec(db,
                       QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 IS NULL")
                           .arg(kTable, kIDvolontario, kCognomeNome),
                       {link.person, link.spelling})
                      .numRowsAffected();
    if (transaction)
        transaction->commit();
    return linked;
}

QString mostFrequentTown(const QSqlDatabase& db)
{
    // Counted once per RIA: every person row repeats its header.
    QSqlQuery query = exec(db, QStringLiteral(
        "SELECT Luogo FROM (SELECT DISTINCT IDria, TRIM(LuogoInterventoComune) AS Luogo "
        "FROM TabellaRIAdettagli WHERE TRIM(LuogoInterventoComune) <> '') AS PerRia "
        "GROUP BY Luogo ORDER BY COUNT(*) DESC, Luogo LIMIT 1"));
    // A RIA with six rows naming town A counts once, so two RIAs with one row each naming B make B
    // the answer, 2 to 1. On equal counts the first by name wins, which keeps the result stable.
    // Blank and NULL towns are filtered out before counting.
    return query.next() ? query.value(0).toString() : QString();
}

int linkVolunteer(const QSqlDatabase& db, const QString& cognomeNome, qint64 person)
{
    // Passes a list of one to link, so the rules on existing links and on the caller's transaction
    // are the same.
    return int(link(db, {NameLink{cognomeNome, person}}));
}

} // namespace RiaDetailsTable

} // namespace brevandia
