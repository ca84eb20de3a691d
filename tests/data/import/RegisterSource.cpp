/*
 * Builds in memory a small set of Access-like tables and turns it into a MemorySource for tests.
 * The constructor fills `tables`; table() and set() look entries up by name and key and change
 * them in place; source() then hands over the state reached so far, so changes have to come before
 * it. Every value is held as text whatever its column's kind, and a row matches its columns by
 * position alone, so a column added or moved needs the same change in each row.
 */
#include "RegisterSource.h"

namespace brevandia::test {

namespace {

using import::ColumnKind;
using K = ColumnKind;
// A default-constructed QString is null, which isNull() tells apart from the empty text "". The
// rows below use it where a field holds NULL.
const QString null;

} // namespace

// Gives the position of the first column with this name, or -1 if there is none. As rows follow
// the column order, the result also indexes a row.
qsizetype RegisterSource::Table::column(const QString& wanted) const
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].name == wanted)
            return i;
    return -1;
}

RegisterSource::RegisterSource()
{
    tables.append({QStringLiteral("TabellaAssociazione"),
                   {{"ID", K::Integer}, {"RagioneSociale", K::Text}, {"CFAss", K::Text},
                    {"IscrRUNTSnum", K::Text}, {"RespCognome", K::Text}, {"RespNome", K::Text},
                    {"RespCF", K::Text}, {"RespQualifica", K::Text}, {"Note", K::Text}},
                   {{"1", "Gruppo Volontari Protezione Civile – Sant'Agata", "90012345678", "R-1234",
                     "Niccolò", "Bianchi", "BNCNCC70A01H501Z", "Presidente", "Sede in via Piè\ndi Monte"}}});
    // The two Note values differ on purpose of form: NULL in row 3, empty text in row 7.
    tables.append({QStringLiteral("TabellaCategoriaSpesa"),
                   {{"ID", K::Integer}, {"CodiceCategoria", K::Text},
                    {"DescrizioneCategoria", K::Text}, {"SpeseAnnue", K::Currency}, {"Note", K::Text}},
                   {{"3", "CodiceA2", "Carburante e lubrificanti", "1200.0000", null},
                    {"7", "CodiceB1", "Assicurazione dei volontari", "350.5000", ""}}});
    // RendID 4 and 9 identify the periods that the expenses and details below refer to, while
    // TrimID holds the quarter, 2 or 3. Row 9 has NULL for both its description and its number of
    // months.
    tables.append({QStringLiteral("TabellaRend"),
                   {{"RendID", K::Integer}, {"Anno", K::Text}, {"TrimID", K::Integer},
                    {"Periodo", K::Text}, {"DataAgg", K::DateTime}, {"Descrizione", K::Text},
                    {"NumMesi", K::Integer}},
                   {{"4", "2024", "2", "2 Trimestre", "2024-07-01 00:00:00", "Aprile - Giugno", "3"},
                    {"9", "2024", "3", "3 Trimestre", "2024-10-02 00:00:00", null, null}}});
    // IDria 11, 15 and 16 are the parents of the detail rows. Their TrimID is the quarter number,
    // and row 16 has no hours.
    tables.append({QStringLiteral("TabellaRIA"),
                   {{"IDria", K::Integer}, {"AnnoRIA", K::Text}, {"TrimID", K::Integer},
                    {"NumRIA", K::Text}, {"DataRIA", K::DateTime}, {"TotOreRIA", K::Real},
                    {"Vecchia", K::Text}},
                   {{"11", "2024", "2", "12/2024", "2024-05-03 00:00:00", "12.5", "x"},
                    {"15", "2024", "2", "13/2024", "2024-06-10 00:00:00", "8", null},
                    {"16", "2024", "3", "20/2024", "2024-08-01 00:00:00", null, null}}});
    // The order of these 27 columns must stay in step with the list that `detail` returns.
    const QList<import::SourceColumn> details{
        {"ID", K::Integer}, {"IDria", K::Integer}, {"TrimID", K::Integer},
        {"DataAgg", K::Text}, {"NumeroRIA", K::Text}, {"Combo1", K::Text}, {"Combo2", K::Text},
        {"AttivazioneData", K::DateTime}, {"AttivazioneOra", K::DateTime},
        {"PartenzaDallaSede", K::Text}, {"PartenzaOra", K::Text}, {"RientroInSede", K::Text},
        {"RientroOra", K::Text}, {"LuogoInterventoComune", K::Text}, {"Localita", K::Text},
        {"TipoInterAltro", K::Text}, {"TargaAutomezzo", K::Text}, {"KmPartenza", K::Real},
        {"KmRientro", K::Real}, {"KmTotali", K::Real}, {"CognomeNome", K::Text},
        {"DataIniz", K::Text}, {"OraIniz", K::Text}, {"DataFine", K::Text}, {"OraFine", K::Text},
        {"TotaleOre", K::Text}, {"Rimborso", K::Currency}};
    // Makes one full detail row in which only the keys, the name and the refund vary. `period`
    // lands in the column named TrimID but takes a RendID value, 4 or 9, not the quarter number
    // that TabellaRIA keeps under that name.
    const auto detail = [](const QString& id, const QString& ria, const QString& period,
                           const QString& name, const QString& refund) {
        // The fixed figures agree with each other: 12620 - 12500.5 gives the 119.5 km, and 9:00 to
        // 17:30 gives 8:30. Dates and times are written in several ways, such as "3/5/2024" beside
        // "03/05/2024" and "9.15" beside "18:00".
        return QStringList{id, ria, period, "03/05/2024", "12/2024", "Prefettura", "ALTRO",
                           "2024-05-03 00:00:00", "1899-12-30 08:30:00", "3/5/2024", "9.15",
                           "03/05/2024", "18:00", "Sant'Agata", "Località Piè di Monte",
                           "Ricerca persona\nscomparsa", null, "12500.5", "12620", "119.5", name,
                           "03/05/2024", "9:00", "03/05/2024", "17:30", "8:30", refund};
    };
    // Two details share IDria 11, and one each belongs to 15 and 16. Period 4 thus gets 45.50 +
    // 60.00 + 12.34 = 117.84, and period 9 gets 20.00.
    tables.append({QStringLiteral("TabellaRIAdettagli"), details,
                   {detail("21", "11", "4", "Rossi Mario", "45.5000"),
                    detail("22", "11", "4", "Bianchi Lucia", "60.0000"),
                    detail("30", "15", "4", "Esposito Gennaro", "12.3400"),
                    detail("31", "16", "9", "Verdi Anna", "20.0000")}});
    // RendID and TrimID go together as in TabellaRend: 4 with 2, and 9 with 3. SpeseAnnue repeats
    // the category's own yearly figure on each expense.
    tables.append({QStringLiteral("TabellaSpese"),
                   {{"ID", K::Integer}, {"Anno", K::Text}, {"RendID", K::Integer},
                    {"TrimID", K::Integer}, {"Data", K::DateTime}, {"CodiceCategoria", K::Text},
                    {"DescrizioneCategoria", K::Text}, {"ImportoSpesa", K::Currency},
                    {"SpeseAnnue", K::Currency}, {"PezzeGiustSpese", K::Text}, {"Mesi", K::Integer}},
                   {{"5", "2024", "4", "2", "2024-05-20 00:00:00", "CodiceA2", "Carburante e lubrificanti",
                     "1234.5000", "1200.0000", "Fattura n. 5 del 20/05/2024", "3"},
                    {"6", "2024", "4", "2", "2024-06-01 00:00:00", "CodiceA2", "Carburante e lubrificanti",
                     "100.2500", "1200.0000", null, "3"},
                    {"8", "2024", "4", "2", "2024-04-15 00:00:00", "CodiceB1", "Assicurazione dei volontari",
                     "350.5000", "350.5000", "Polizza", "3"},
                    {"10", "2024", "9", "3", "2024-08-15 00:00:00", "CodiceA2", "Carburante e lubrificanti",
                     "80.0000", "1200.0000", null, "3"}}});
    // No column here matches one of the other tables.
    tables.append({QStringLiteral("Foglio1"), {{"A", K::Text}}, {{"appunti"}}});
}

// Returns the table itself, not a copy, so edits through the reference show in the next source().
// An unknown name ends the program, which is why nothing is returned after the loop.
RegisterSource::Table& RegisterSource::table(const QString& name)
{
    for (Table& table : tables)
        if (table.name == name)
            return table;
    qFatal("no table %s in the register source", qPrintable(name));
}

void RegisterSource::set(const QString& name, const QString& key, const QString& column,
                         const QString& value)
{
    Table& found = table(name);
    // One lookup serves all the rows, since they share the column order.
    const qsizetype index = found.column(column);
    Q_ASSERT(index >= 0);
    // Keys are compared as text, so "04" would not find "4". Only the first matching row is
    // changed.
    for (QStringList& row : found.rows)
        if (row[0] == key) {
            row[index] = value;
            return;
        }
    // Reached only when no row has the key, so a mistyped key stops the test run instead of
    // leaving the data unchanged.
    qFatal("no row %s in %s", qPrintable(key), qPrintable(name));
}

import::MemorySource RegisterSource::source() const
{
    import::MemorySource source;
    for (const Table& table : tables) {
        // The table is declared with its columns before its rows, which are added by table name.
        source.addTable(table.name, table.columns);
        for (const QStringList& row : table.rows)
            source.addRow(table.name, row);
    }
    return source;
}

} // namespace brevandia::test
