/*
 * Turns the journal rows of TabellaStorico into Italian sentences that a person can read, newest
 * first. forPeriod, forRia and between each build a condition with its values and pass them to
 * read, which runs the query and hands each row to describe. describe parses the JSON of the row
 * before and after the change, looks up how its table is worded in described(), and writes either
 * a summary of the values or a list of the differences. Both go through shown, so a value looks
 * the same wherever it appears. The functions keep no state besides that constant table.
 */
#include "data/readers/ChangeHistory.h"

#include "data/engine/Sql.h"
#include "data/values/Amount.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QSqlQuery>

#include <cmath>

namespace brevandia::ChangeHistory {

namespace {

// How a value is written out: Cents are whole cents, IsoDate becomes day/month/year, Hours are
// hours and minutes, Number has two decimals. Text takes whatever is left, numbers included.
enum class Kind { Text, Cents, IsoDate, Hours, Number };

// One column and the Italian word put before its value. `word` may hold accented letters and is
// read as UTF-8, while `column` must stay plain ASCII because it is looked up as Latin-1.
struct Field
{
    const char* column;
    const char* word;
    Kind kind = Kind::Text;
};

// How a journaled table is named in words: the row as a noun, whether the noun is feminine,
// and the fields a person reads, in the order the windows show them.
struct Described
{
    const char* table;
    const char* noun;
    bool feminine;
    QList<Field> fields;
};

// Built once and kept for the life of the program, so the pointers describedTable returns stay
// valid. A column not listed here does not show in a summary or a change; a new journaled table
// needs an entry here and a name in rowName.
const QList<Described>& described()
{
    static const QList<Described> tables{
        {"TabellaRend", "Periodo", false,
         {{"Periodo", "periodo"}, {"Anno", "anno"}, {"DataAgg", "data", Kind::IsoDate},
          {"Descrizione", "descrizione"}, {"NumMesi", "mesi"}}},
        {"TabellaRIA", "RIA", true,
         {{"NumRIA", "numero"}, {"DataRIA", "data", Kind::IsoDate},
          {"TotOreRIA", "ore", Kind::Number}, {"AnnoRIA", "anno"}, {"TrimID", "periodo"}}},
        {"TabellaRIAdettagli", "Volontario", false,
         {{"CognomeNome", "volontario"}, {"TotaleOre", "ore", Kind::Hours},
          {"Rimborso", "rimborso", Kind::Cents}, {"DataIniz", "inizio"}, {"OraIniz", "ora inizio"},
          {"DataFine", "fine"}, {"OraFine", "ora fine"}, {"Combo1", "attivazione"},
          {"Combo2", "tipo"}, {"TipoInterAltro", "altro tipo"},
          {"LuogoInterventoComune", "comune"}, {"Localita", "località"},
          {"AttivazioneData", "data attivazione"}, {"AttivazioneOra", "ora attivazione"},
          {"PartenzaDallaSede", "partenza"}, {"PartenzaOra", "ora partenza"},
          {"RientroInSede", "rientro"}, {"RientroOra", "ora rientro"},
          {"TargaAutomezzo", "targa"}, {"KmPartenza", "km partenza", Kind::Number},
          {"KmRientro", "km rientro", Kind::Number}, {"KmTotali", "km totali", Kind::Number},
          {"NumeroRIA", "numero RIA"}, {"DataAgg", "data", Kind::IsoDate},
          {"IDvolontario", "n. nel registro dei volontari"}}},
        {"TabellaSpese", "Voce di spesa", true,
         {{"DescrizioneCategoria", "categoria"}, {"Data", "data", Kind::IsoDate},
          {"ImportoSpesa", "importo", Kind::Cents}, {"CodiceCategoria", "codice"},
          {"SpeseAnnue", "spese annue", Kind::Cents}, {"PezzeGiustSpese", "giustificativi"},
          {"Mesi", "mesi"}, {"Anno", "anno"}, {"TrimID", "periodo"}}},
        {"TabellaCategoriaSpesa", "Categoria di spesa", true,
         {{"CodiceCategoria", "codice"}, {"DescrizioneCategoria", "descrizione"},
          {"SpeseAnnue", "spese annue", Kind::Cents}, {"Note", "note"}}},
        {"TabellaAssociazione", "Dati dell'associazione", false,
         {{"RagioneSociale", "ragione sociale"}, {"CFAss", "codice fiscale"},
          {"IscrRUNTSnum", "iscrizione RUNTS"}, {"RespCognome", "cognome del responsabile"},
          {"RespNome", "nome del responsabile"}, {"RespCF", "codice fiscale del responsabile"},
          {"RespQualifica", "qualifica del responsabile"}, {"Note", "note"}}},
        {"TabellaVolontari", "Voce del registro dei volontari", true,
         {{"Tipo", "tipo"}, {"Cognome", "cognome"}, {"Nome", "nome"},
          {"CodiceFiscale", "codice fiscale"}, {"DataInizio", "inizio servizio", Kind::IsoDate},
          {"DataFine", "fine servizio", Kind::IsoDate}, {"Note", "note"}}}};
    return tables;
}

const Described* describedTable(const QString& table)
{
    for (const Described& candidate : described())
        if (table == QLatin1String(candidate.table))
            return &candidate;
    // describe turns this into a plain sentence with the action and the table's name.
    return nullptr;
}

QJsonObject objectOf(const QString& json)
{
    // A text that is not a JSON object gives an empty object too, so its columns read as missing
    // and are shown as empty.
    return json.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(json.toUtf8()).object();
}

// Whether a number fits a 64-bit integer (false for nan and infinities).
bool fitsWhole(double number)
{
    // The bound lies just below 2^63, about 9.22e18: casting a larger double to qint64 is
    // undefined, so the casts in shown are tried only after this test.
    return std::abs(number) < 9.2e18;
}

// Whether a number is within what a register holds (hours, km), so that its digits in full are
// short; a hand-edited row may carry 1e300, which is shown as 1E+300 instead.
bool ordinarySize(double number)
{
    return std::abs(number) < 1e15;
}

// A JSON value as the journal holds it, as the windows would show it.
QString shown(const QJsonValue& value, Kind kind)
{
    // A NULL and a column the JSON lacks both become an empty text: summary leaves them out, and
    // changes sees no difference between them.
    if (value.isNull() || value.isUndefined())
        return QString();
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    switch (kind) {
    case Kind::Cents:
        // Too large for whole cents: shown in scientific form, divided by 100 to give euros.
        if (value.isDouble() && !fitsWhole(value.toDouble()))
            return italian.toString(value.toDouble() / 100, 'g', 15);
        return Amount::fromCents(value.isDouble() ? static_cast<qint64>(value.toDouble())
                                                  : value.toString().toLongLong())
            .text();
    case Kind::IsoDate: {
        // "2024-03-05" becomes "05/03/2024"; a text that is not a date is shown as it stands, so
        // nothing the row held is hidden.
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
    }
    case Kind::Number:
        if (!value.isDouble())
            return value.toString();
        // 12.5 becomes "12,50", with the Italian comma.
        return ordinarySize(value.toDouble()) ? italian.toString(value.toDouble(), 'f', 2)
                                              : italian.toString(value.toDouble(), 'g', 15);
    case Kind::Hours: {
        // Hours and minutes as the details window writes them ("06.30"), with a comma.
        QString text = !value.isDouble() ? value.toString()
                       : ordinarySize(value.toDouble())
                           ? QString::number(value.toDouble(), 'f', 2)
                           : italian.toString(value.toDouble(), 'g', 15);
        text.replace(QChar('.'), QChar(','));
        // Drops one leading zero when a digit follows: "06.30" becomes "6,30", the same as the
        // number 6.3, so a change of storage alone is not listed. "0.30" keeps its zero, because a
        // comma follows it.
        if (text.size() > 1 && text.startsWith(QChar('0')) && text.at(1).isDigit())
            text.remove(0, 1);
        return text;
    }
    case Kind::Text:
        break;
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        // 3.0 is written "3" and 2.5 is written "2,5". fitsWhole has to come first, since the cast
        // after it is valid only for numbers within range.
        return fitsWhole(number) && number == static_cast<qint64>(number)
                   ? QString::number(static_cast<qint64>(number))
                   : italian.toString(number, 'g', 15);
    }
    return value.toString();
}

QString orEmpty(const QString& text)
{
    // Keeps both sides of an arrow filled when a value was added or cleared, as in "note (vuoto) →
    // testo".
    return text.isEmpty() ? QStringLiteral("(vuoto)") : text;
}

QString text(const QJsonObject& row, const char* column)
{
    // The value without the formatting of shown, for the numbers and names that identify a row; a
    // missing column gives an empty text.
    return row.value(QLatin1String(column)).toVariant().toString();
}

// The row named so that a person finds it: "RIA 12/2026", "Periodo 1 Trimestre 2026".
QString rowName(const QString& table, const QJsonObject& row)
{
    if (table == QLatin1String("TabellaRend"))
        return QStringLiteral("Periodo %1 %2").arg(text(row, "Periodo"), text(row, "Anno"));
    if (table == QLatin1String("TabellaRIA"))
        return QStringLiteral("RIA %1").arg(text(row, "NumRIA"));
    if (table == QLatin1String("TabellaRIAdettagli"))
        return QStringLiteral("RIA %1, %2").arg(text(row, "NumeroRIA"), text(row, "CognomeNome"));
    if (table == QLatin1String("TabellaSpese"))
        return QStringLiteral("Voce di spesa %1 del %2")
            .arg(text(row, "DescrizioneCategoria"),
                 shown(row.value(QStringLiteral("Data")), Kind::IsoDate));
    // Trimmed because an empty description would leave a blank at the end.
    if (table == QLatin1String("TabellaCategoriaSpesa"))
        return QStringLiteral("Categoria di spesa %1 %2")
            .arg(text(row, "CodiceCategoria"), text(row, "DescrizioneCategoria"))
            .trimmed();
    if (table == QLatin1String("TabellaVolontari"))
        return QStringLiteral("Registro dei volontari, %1 %2")
            .arg(text(row, "Cognome"), text(row, "Nome"));
    // Among the described tables only TabellaAssociazione gets this far, and its name needs no
    // value from the row.
    return QStringLiteral("Dati dell'associazione");
}

// The values of a row added or removed, those that hold something.
QString summary(const Described& table, const QJsonObject& row)
{
    QStringList parts;
    for (const Field& field : table.fields) {
        const QString value = shown(row.value(QLatin1String(field.column)), field.kind);
        if (!value.isEmpty())
            parts << QStringLiteral("%1 %2").arg(QString::fromUtf8(field.word), value);
    }
    return parts.join(QStringLiteral(", "));
}

// Compares the texts as shown, not the stored values: a number going from 1.001 to 1.002 reads
// "1,00" both times and is not listed. When no listed column differs to the eye, a fixed sentence
// says so, and the line is not left empty.
QString changes(const Described& table, const QJsonObject& before, const QJsonObject& after)
{
    QStringList parts;
    for (const Field& field : table.fields) {
        const QString was = shown(before.value(QLatin1String(field.column)), field.kind);
        const QString is = shown(after.value(QLatin1String(field.column)), field.kind);
        if (was != is)
            parts << QStringLiteral("%1 %2 → %3")
                         .arg(QString::fromUtf8(field.word), orEmpty(was), orEmpty(is));
    }
    return parts.isEmpty() ? QStringLiteral("nessun valore visibile cambiato")
                           : parts.join(QStringLiteral("; "));
}

QList<ChangeLine> read(const QSqlDatabase& db, const QString& where, QVariantList values, int limit)
{
    // The limit goes last because its question mark is the last one in the statement. `where` is
    // put into the SQL as it is, so it must be a fixed condition with one question mark for each
    // entry of `values`, in the same order.
    values << limit;
    QSqlQuery query = exec(db,
                           QStringLiteral("SELECT ID, Quando, Computer, Utente, Tabella, Azione, "
                                          "Prima, Dopo FROM TabellaStorico WHERE %1 ORDER BY ID "
                                          "DESC LIMIT ?")
                               .arg(where),
                           values);
    QList<ChangeLine> lines;
    while (query.next()) {
        // The columns are read by number and must follow the order of the SELECT. Quando is stored
        // in UTC and shown in local time.
        QDateTime when = QDateTime::fromString(query.value(1).toString(), Qt::ISODateWithMs);
        lines << ChangeLine{query.value(0).toLongLong(), when.toLocalTime(),
                            query.value(2).toString(), query.value(3).toString(),
                            describe(query.value(4).toString(), query.value(5).toString(),
                                     query.value(6).toString(), query.value(7).toString())};
    }
    return lines;
}

// The journal's time of the start of a local day.
QString startOf(const QDate& day)
{
    // Midnight in Italy on 1 July 2024 gives "2024-06-30T22:00:00.000Z". The fixed width and the
    // closing Z let the query compare times as texts, so this format has to match the one stored
    // in Quando.
    return QDateTime(day, QTime(0, 0)).toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

} // namespace

QString describe(const QString& table, const QString& action, const QString& before,
                 const QString& after)
{
    const QJsonObject was = objectOf(before);
    const QJsonObject is = objectOf(after);
    // Handled before the table lookup, because a restore has no row: its JSON holds the name of
    // the copy and that of the register set aside.
    if (action == QLatin1String("Ripristino"))
        return QStringLiteral("Registro ripristinato dalla copia %1 (il registro di prima è "
                              "conservato in %2)")
            .arg(is.value(QStringLiteral("Copia")).toString(),
                 was.value(QStringLiteral("Conservato")).toString());
    const Described* table_ = describedTable(table);
    if (!table_)
        return QStringLiteral("%1 nella tabella %2").arg(action, table);
    // The participle agrees with the noun: "Voce di spesa aggiunta", but "Periodo aggiunto".
    const QString ending = table_->feminine ? QStringLiteral("a") : QStringLiteral("o");
    // An inserted row has values only after the action, a deleted one only before it, so the RIA
    // number is taken from the side that has them.
    const QJsonObject& row = action == QLatin1String("Inserimento") ? is : was;
    // A volunteer's row is named by its RIA; every other row by its own values.
    const QString where = table == QLatin1String("TabellaRIAdettagli")
                              ? (action == QLatin1String("Inserimento") ? QStringLiteral(" alla RIA ")
                                                                        : QStringLiteral(" dalla RIA ")) +
                                    text(row, "NumeroRIA")
                              : QString();
    // The texts go in through a single arg call, so a "%1" typed into a note is not taken for a
    // place to fill.
    if (action == QLatin1String("Inserimento"))
        return QStringLiteral("%1 aggiunt%2%3: %4")
            .arg(QString::fromUtf8(table_->noun), ending, where, summary(*table_, is));
    if (action == QLatin1String("Eliminazione"))
        return QStringLiteral("%1 eliminat%2%3: %4")
            .arg(QString::fromUtf8(table_->noun), ending, where, summary(*table_, was));
    // An action that is none of those above is told as a change, with the row named by its values
    // after it.
    return QStringLiteral("%1: %2").arg(rowName(table, is), changes(*table_, was, is));
}

// The condition joins two sets: journal rows that carry the year and period themselves, and rows
// of any table tied to a RIA journaled under them. The second brings in the whole history of such
// a RIA, also from when it stood under another period. UNION drops rows found both ways, and the
// year and period are given twice because each half has its own question marks.
QList<ChangeLine> forPeriod(const QSqlDatabase& db, const QString& year, int periodNumber, int limit)
{
    // The RIAs the period has ever held, found by index, then their volunteers' rows.
    return read(db,
                QStringLiteral("ID IN (SELECT ID FROM TabellaStorico WHERE Anno = ? AND TrimID = ? "
                               "UNION SELECT s.ID FROM TabellaStorico s WHERE s.IDria IN (SELECT "
                               "r.IDria FROM TabellaStorico r WHERE r.Anno = ? AND r.TrimID = ? "
                               "AND r.Tabella = 'TabellaRIA'))"),
                {year, periodNumber, year, periodNumber}, limit);
}

// Takes the journal rows that carry this IDria, whichever table they belong to.
QList<ChangeLine> forRia(const QSqlDatabase& db, qint64 idRia, int limit)
{
    return read(db, QStringLiteral("IDria = ?"), {idRia}, limit);
}

QList<ChangeLine> between(const QSqlDatabase& db, const std::optional<QDate>& from,
                          const std::optional<QDate>& to, int limit)
{
    // A condition that is always true, so the WHERE stays valid when neither day is given and the
    // others can simply be joined with AND.
    QStringList where{QStringLiteral("1 = 1")};
    QVariantList values;
    if (from) {
        where << QStringLiteral("Quando >= ?");
        values << startOf(*from);
    }
    if (to) {
        where << QStringLiteral("Quando < ?");
        // The last day is included whole: the bound is the start of the next day, itself left out.
        // Adding a calendar day instead of 24 hours keeps this right on the days when the clocks
        // change.
        values << startOf(to->addDays(1));
    }
    return read(db, where.join(QStringLiteral(" AND ")), values, limit);
}

} // namespace brevandia::ChangeHistory
