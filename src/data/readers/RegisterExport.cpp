#include "data/readers/RegisterExport.h"

#include "data/engine/Dialect.h"
#include "data/engine/Sql.h"
#include "data/engine/SqliteRows.h"
#include "data/values/DateText.h"

#include <QHash>
#include <QSqlRecord>

#include <optional>

namespace brevandia {

namespace {

// How a stored column becomes a cell.
enum class As { Text, Whole, Number, Money, IsoDate, TypedDate, Hours, DecimalHours };

// Describes one exported column. It is tied to its query by position alone, so a change to a
// select list needs the same change, at the same place, in the list of columns.
struct Column
{
    QString header;
    As as;
};

// Dates read as the texts they are stored as, kept for the texts met before: a register's rows
// repeat a few hundred dates, and reading one is a pattern match and a parse. Emptied when full.
class DateTexts
{
public:
    explicit DateTexts(As as) : as_(as) {}

    QDate operator()(const QString& text)
    {
        if (const auto known = dates_.constFind(text); known != dates_.cend())
            return *known;
        if (dates_.size() >= kKept)
            dates_.clear();
        QDate date;
        if (as_ == As::IsoDate)
            date = QDate::fromString(text, Qt::ISODate);
        else if (const std::optional<QDate> typed = DateText::parse(text))
            date = *typed;
        dates_.insert(text, date);
        return date;
    }

private:
    static constexpr qsizetype kKept = 4096;
    As as_;
    QHash<QString, QDate> dates_;
};

// How a stored value becomes a cell, the value read by index from the query's current row.
class CellReader
{
public:
    // `Value` reads as QVariant does: a QVariant, or a value read straight from SQLite.
    template <class Value> SheetCell operator()(const Value& value, As as)
    {
        if (value.isNull())
            return {};
        switch (as) {
        case As::Whole:
            return SheetCell::whole(value.toLongLong());
        case As::Number:
            return SheetCell::number(value.toDouble());
        case As::Money:
            return SheetCell::money(Amount::fromCents(value.toLongLong()));
        case As::IsoDate:
        case As::TypedDate: {
            const QString text = value.toString();
            const QDate date = (as == As::IsoDate ? isoDates_ : typedDates_)(text);
            return date.isValid() ? SheetCell::day(date) : SheetCell::of(text);
        }
        case As::Hours: {
            // A text that reads as no time stays as stored rather than becoming 00:00.
            const QString text = value.toString();
            const qint64 minutes = minutesOfHoursText(text);
            return minutes > 0 ? SheetCell::hours(minutes) : SheetCell::of(text);
        }
        case As::DecimalHours:
            return SheetCell::number(double(minutesOfHoursText(value.toString())) / 60.0);
        case As::Text:
            break;
        }
        return SheetCell::of(value.toString());
    }

private:
    DateTexts isoDates_{As::IsoDate};
    DateTexts typedDates_{As::TypedDate};
};

// Hands on one row per record as it comes (`rows` reads forward only, as a QSqlQuery or
// SqliteRows).
template <class Rows> void readRows(SheetSink& sink, Rows& rows, const QList<Column>& columns)
{
    CellReader cellOf;
    QList<SheetCell> row(columns.size());
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i)
            row[i] = cellOf(rows.value(i), columns[i].as);
        sink.row(row);
    }
}

// Runs the query, its columns in the order of the select list (the hours of service appear
// twice: in hours and minutes, and as a decimal number for sums). A SQLite register is read
// straight from SQLite: its rows are most of an export's time.
void readTable(SheetSink& sink, const QSqlDatabase& db, const QString& name,
               const QList<Column>& columns, const QString& sql, const QVariantList& values)
{
    QStringList header;
    for (const Column& column : columns)
        header << column.header;
    sink.beginTable(name, header);
    if (Dialect::isPostgres(db)) {
        QSqlQuery query = exec(db, sql, values);
        readRows(sink, query, columns);
    } else {
        SqliteRows rows(db, sql, values);
        readRows(sink, rows, columns);
    }
    sink.endTable();
}

// Keeps every table whole, for callers that want them in memory (small ranges, tests).
class Collected : public SheetSink
{
public:
    QList<SheetTable> tables;

    void beginTable(const QString& name, const QStringList& header) override
    {
        tables.append(SheetTable{name, header, {}});
    }
    // Rows go to the table begun last, so beginTable must have been called before.
    void row(const QList<SheetCell>& cells) override { tables.last().rows.append(cells); }
    void endTable() override {}
};

} // namespace

// Holds the whole range in memory before returning; a long range is better served by the overload
// that takes a sink.
QList<SheetTable> readRegisterRows(const QSqlDatabase& db, const PeriodRange& range)
{
    Collected collected;
    readRegisterRows(db, range, collected);
    return collected.tables;
}

void readRegisterRows(const QSqlDatabase& db, const PeriodRange& range, SheetSink& sink)
{
    // The same condition and values go into all four queries, and each names TabellaRend as p. A
    // further table should keep that alias and bind these values in the same way.
    const QVariantList values = range.values();
    readTable(sink, db, QStringLiteral("Periodi"),
              {{QStringLiteral("ID"), As::Whole},
               {QStringLiteral("Anno"), As::Text},
               {QStringLiteral("Numero"), As::Whole},
               {QStringLiteral("Periodo"), As::Text},
               {QStringLiteral("Data aggiornamento"), As::IsoDate},
               {QStringLiteral("Descrizione"), As::Text},
               {QStringLiteral("Mesi"), As::Whole}},
              QStringLiteral("SELECT p.RendID, p.Anno, p.TrimID, p.Periodo, p.DataAgg, "
                             "p.Descrizione, p.NumMesi FROM TabellaRend p WHERE ") +
                  PeriodRange::condition() + QStringLiteral(" ORDER BY p.Anno, p.TrimID"),
              values);
    // A RIA belongs to a period by year and period number together, since the number alone comes
    // back every year. The inner join leaves out a period with no RIA, which still appears under
    // "Periodi".
    readTable(sink, db, QStringLiteral("RIA"),
              {{QStringLiteral("ID"), As::Whole},
               {QStringLiteral("Anno"), As::Text},
               {QStringLiteral("Periodo"), As::Text},
               {QStringLiteral("Numero RIA"), As::Text},
               {QStringLiteral("Data RIA"), As::IsoDate},
               {QStringLiteral("Totale ore (decimali)"), As::Number}},
              QStringLiteral("SELECT r.IDria, r.AnnoRIA, p.Periodo, r.NumRIA, r.DataRIA, "
                             "r.TotOreRIA FROM TabellaRend p JOIN TabellaRIA r "
                             "ON r.AnnoRIA = p.Anno AND r.TrimID = p.TrimID WHERE ") +
                  PeriodRange::condition() +
                  QStringLiteral(" ORDER BY p.Anno, p.TrimID, r.DataRIA, r.IDria"),
              values);
    // Here d.TrimID is matched with the period's ID, p.RendID, and not with its number p.TrimID as
    // for the RIAs and the expenses; joining on the number would attach rows to the wrong periods.
    // TotaleOre is selected twice on purpose, to fill both "Totale ore" and "Ore (decimali)";
    // removing one would shift "Rimborso" out of place. The order ends with d.ID, so rows of the
    // same RIA come out in the same order each time.
    readTable(
        sink, db, QStringLiteral("Volontari"),
        {{QStringLiteral("ID"), As::Whole},
         {QStringLiteral("ID RIA"), As::Whole},
         {QStringLiteral("Anno"), As::Text},
         {QStringLiteral("Periodo"), As::Text},
         {QStringLiteral("Numero RIA"), As::Text},
         {QStringLiteral("Data RIA"), As::IsoDate},
         {QStringLiteral("Attivazione"), As::Text},
         {QStringLiteral("Tipo di intervento"), As::Text},
         {QStringLiteral("Altro tipo"), As::Text},
         {QStringLiteral("Comune"), As::Text},
         {QStringLiteral("Località"), As::Text},
         {QStringLiteral("Targa"), As::Text},
         {QStringLiteral("Km totali"), As::Number},
         {QStringLiteral("Cognome Nome"), As::Text},
         {QStringLiteral("Data inizio"), As::TypedDate},
         {QStringLiteral("Ora inizio"), As::Text},
         {QStringLiteral("Data fine"), As::TypedDate},
         {QStringLiteral("Ora fine"), As::Text},
         {QStringLiteral("Totale ore"), As::Hours},
         {QStringLiteral("Ore (decimali)"), As::DecimalHours},
         {QStringLiteral("Rimborso"), As::Money}},
        QStringLiteral("SELECT d.ID, d.IDria, p.Anno, p.Periodo, d.NumeroRIA, d.DataAgg, d.Combo1, "
                       "d.Combo2, d.TipoInterAltro, d.LuogoInterventoComune, d.Localita, "
                       "d.TargaAutomezzo, d.KmTotali, d.CognomeNome, d.DataIniz, d.OraIniz, "
                       "d.DataFine, d.OraFine, d.TotaleOre, d.TotaleOre, d.Rimborso "
                       "FROM TabellaRend p JOIN TabellaRIAdettagli d ON d.TrimID = p.RendID "
                       "WHERE ") +
            PeriodRange::condition() +
            QStringLiteral(" ORDER BY p.Anno, p.TrimID, d.DataAgg, d.IDria, d.ID"),
        values);
    // Expenses go back to year and period number for their join. The category's code and
    // description are read from the expense row itself, with no lookup in the categories.
    readTable(sink, db, QStringLiteral("Spese"),
              {{QStringLiteral("ID"), As::Whole},
               {QStringLiteral("Anno"), As::Text},
               {QStringLiteral("Periodo"), As::Text},
               {QStringLiteral("Data"), As::IsoDate},
               {QStringLiteral("Codice categoria"), As::Text},
               {QStringLiteral("Categoria"), As::Text},
               {QStringLiteral("Importo"), As::Money},
               {QStringLiteral("Pezze giustificative"), As::Text}},
              QStringLiteral("SELECT s.ID, s.Anno, p.Periodo, s.Data, s.CodiceCategoria, "
                             "s.DescrizioneCategoria, s.ImportoSpesa, s.PezzeGiustSpese "
                             "FROM TabellaRend p JOIN TabellaSpese s "
                             "ON s.Anno = p.Anno AND s.TrimID = p.TrimID WHERE ") +
                  PeriodRange::condition() +
                  QStringLiteral(" ORDER BY p.Anno, p.TrimID, s.Data, s.ID"),
              values);
}

} // namespace brevandia
