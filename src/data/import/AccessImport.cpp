/*
 * Copies the tables of an Access source into a new SQLite register, all or nothing. The entry
 * point checks the target and the table names, then has the register created under a temporary
 * name and filled by writeInto(). There a TableImport for each table matches columns, converts and
 * inserts rows inside one shared transaction, and the counts are verified after the commit.
 * Problems that can be tolerated collect in the ImportReport passed along by reference; the others
 * throw Failure.
 */
#include "data/import/AccessImport.h"

#include "data/engine/DatabaseFailure.h"
#include "data/engine/JournalTables.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/Sql.h"
#include "data/import/RegisterColumns.h"
#include "platform/Failure.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>

namespace brevandia::import {

namespace {

// Rows between two progress calls. A table of 450 rows reports 0, 200, 400 and finally 450.
constexpr qint64 kProgressEvery = 200;

// Keeps a null apart from an empty text in messages: (vuoto) against a pair of quotes.
QString shown(const SourceValue& value)
{
    return value.null ? QStringLiteral("(vuoto)") : QStringLiteral("\"%1\"").arg(value.text);
}

// Names are matched without regard to case. If two columns differ by case alone, the later one
// wins and the earlier ends up among the unknown columns.
QHash<QString, qsizetype> byLowerName(const QList<SourceColumn>& columns)
{
    QHash<QString, qsizetype> found;
    for (qsizetype i = 0; i < columns.size(); ++i)
        found.insert(columns[i].name.toLower(), i);
    return found;
}

// The periods seen so far, to name both rows of a year and number (or label) met twice.
class PeriodIdentity
{
public:
    // Called before the row is inserted, so a duplicate is reported with both RendID values. A
    // period without a number is compared by label alone. The line break between the parts keeps
    // year 20 with number 241 apart from year 202 with number 41.
    void check(const QVariant& key, const QVariant& year, const QVariant& number,
               const QVariant& label)
    {
        checkPair(byNumber_, key, year.toString() + QChar('\n') + number.toString(),
                  QStringLiteral("anno %1, numero %2").arg(year.toString(), number.toString()),
                  number.isNull());
        checkPair(byLabel_, key, year.toString() + QChar('\n') + label.toString(),
                  QStringLiteral("anno %1, periodo \"%2\"").arg(year.toString(), label.toString()),
                  false);
    }

private:
    // `seen` maps an identity to the key of the row that first had it, which is what the message
    // needs to name that row.
    static void checkPair(QHash<QString, qint64>& seen, const QVariant& key, const QString& identity,
                          const QString& described, bool skip)
    {
        if (skip)
            return;
        const auto found = seen.constFind(identity);
        if (found != seen.constEnd())
            throw Failure(QStringLiteral("Nel file Access due periodi hanno lo stesso anno e "
                                         "numero (%1): righe di TabellaRend con RendID %2 e "
                                         "RendID %3. Correggere uno dei due con Access e "
                                         "importare di nuovo; nulla è stato importato.")
                              .arg(described)
                              .arg(found.value())
                              .arg(key.toLongLong()));
        seen.insert(identity, key.toLongLong());
    }

    QHash<QString, qint64> byNumber_;
    QHash<QString, qint64> byLabel_;
};

// Imports one table and is used for a single run(). It keeps references to the source, options,
// report and progress callback, so those must outlive it. sourceIndex_ and kinds_ run parallel to
// table_.columns.
class TableImport
{
public:
    TableImport(const TableSource& source, const QString& sourceName, const RegisterTable& table,
                const QSqlDatabase& db, const ImportOptions& options, ImportReport& report,
                const ImportProgress& progress)
        : source_(source), sourceName_(sourceName), table_(table), db_(db), options_(options),
          report_(report), progress_(progress)
    {
    }

    // matchColumns() has to come first, since writeRow() reads the lists it fills. The INSERT is
    // prepared once and executed again for each row.
    TableReport run()
    {
        TableReport result;
        result.table = table_.name;
        matchColumns(result);
        const qint64 total = source_.rowCount(sourceName_);
        QSqlQuery insert = prepareInsert();
        if (progress_)
            progress_(table_.name, 0, total);
        source_.readRows(sourceName_, [&](const SourceRow& row) {
            writeRow(row, insert, result);
            ++result.rowsRead;
            if (progress_ && result.rowsRead % kProgressEvery == 0)
                progress_(table_.name, result.rowsRead, total);
        });
        if (progress_)
            progress_(table_.name, result.rowsRead, total);
        // The source's declared count is checked against the rows really delivered, so a table
        // that ends early is refused rather than imported short. The throw also undoes the tables
        // before it, as they share the transaction.
        if (result.rowsRead != total)
            throw Failure(QStringLiteral("La tabella %1 del file Access dichiara %2 righe, ma se ne "
                                         "sono lette %3: il file può essere danneggiato (provare "
                                         "\"Compatta e ripristina\" in Access). Nulla è stato "
                                         "importato.")
                              .arg(sourceName_)
                              .arg(total)
                              .arg(result.rowsRead));
        return result;
    }

    // Meaningful after run() and for TabellaAssociazione alone: true when no row with ID 1 came
    // from the source, so the register's own empty row is still there.
    bool keptBlankAssociation() const { return keepsBlankRow_; }

private:
    // Pairs each register column with its position in the source, or -1 when the source lacks it.
    // A missing key or required column stops the import even in lenient mode; another expected
    // column is left empty and noted.
    void matchColumns(TableReport& result)
    {
        const QList<SourceColumn> columns = source_.columns(sourceName_);
        kinds_.clear();
        const QHash<QString, qsizetype> found = byLowerName(columns);
        QSet<qsizetype> used;
        for (const RegisterColumn& column : table_.columns) {
            const qsizetype index = found.value(column.name.toLower(), -1);
            sourceIndex_.append(index);
            // Text is a filler that keeps the lists parallel; writeRow() converts nothing for an
            // index of -1.
            kinds_.append(index >= 0 ? columns[index].kind : ColumnKind::Text);
            if (index >= 0) {
                used.insert(index);
                continue;
            }
            // A column not expected in an Access file is left null without a note.
            if (!column.inAccess)
                continue;
            if (column.name == table_.key || column.required)
                throw Failure(QStringLiteral("Nella tabella %1 del file Access manca la colonna %2: "
                                             "nulla è stato importato.")
                                  .arg(sourceName_, column.name));
            result.problems << QStringLiteral("%1: la colonna %2 manca nel file Access; nel "
                                              "registro resta vuota.")
                                   .arg(table_.name, column.name);
        }
        // Source columns that no register column claimed are listed in the report, and their
        // values are not imported.
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (!used.contains(i))
                report_.unknownColumns << sourceName_ + QChar('.') + columns[i].name;
    }

    // Columns and placeholders follow table_.columns, the order in which writeRow() collects its
    // values, so binding by position is correct.
    QSqlQuery prepareInsert()
    {
        QStringList names;
        QStringList marks;
        for (const RegisterColumn& column : table_.columns) {
            names << column.name;
            marks << QStringLiteral("?");
        }
        QSqlQuery query(db_);
        if (!query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table_.name, names.join(QStringLiteral(", ")),
                                    marks.join(QStringLiteral(", ")))))
            throw Failure(databaseFailureText(query.lastError()));
        return query;
    }

    // Converts a whole row before touching the database, then checks its identity and inserts it.
    // `values` must receive one element for each register column, failures included, or later
    // values would shift into the wrong columns.
    void writeRow(const SourceRow& row, QSqlQuery& insert, TableReport& result)
    {
        QVariantList values;
        QString keyText;
        for (qsizetype c = 0; c < table_.columns.size(); ++c) {
            const RegisterColumn& column = table_.columns[c];
            const qsizetype index = sourceIndex_[c];
            const SourceValue value = index >= 0 ? row.value(index) : SourceValue::none();
            const Conversion converted = index >= 0 ? convertValue(kinds_[c], value, column.form)
                                                    : Conversion{true, QVariant(), false, {}};
            // The key is taken as the source wrote it, before its conversion is judged, so that
            // messages can name the row even when the key itself is invalid.
            if (c == 0)
                keyText = value.null ? QStringLiteral("(vuoto)") : value.text;
            bool ok = converted.ok;
            QString problem = converted.problem;
            // A successful conversion can still give null, which a required column cannot take; it
            // is handled as a conversion failure from here on.
            if (ok && column.required && converted.value.isNull()) {
                ok = false;
                problem = QStringLiteral("è vuoto, ma il registro richiede un valore");
            }
            if (!ok) {
                const QString where = QStringLiteral("tabella %1, riga con %2 %3, colonna %4, valore %5: %6")
                                          .arg(sourceName_, table_.key, keyText, column.name,
                                               shown(value), problem);
                // Lenient mode forgives a bad value only in an optional column other than the
                // first. An unreadable optional date, for example, becomes null with a note, while
                // a bad key or required value ends the import.
                if (!options_.lenient || c == 0 || column.required)
                    throw Failure(QStringLiteral("Importazione interrotta, nulla è stato "
                                                 "importato: %1.")
                                      .arg(where));
                result.problems << where + QStringLiteral(" (lasciato vuoto)");
                // The null holds the column's place in the list.
                values << QVariant();
                continue;
            }
            if (converted.changed)
                ++result.valuesConverted;
            values << converted.value;
        }
        // This must precede the insert: it may delete the blank association row whose ID the new
        // row takes.
        checkIdentity(values, keyText);
        // The query is reused, so each position is bound again, nulls included; otherwise a value
        // from the previous row could remain.
        for (qsizetype i = 0; i < values.size(); ++i)
            insert.bindValue(int(i), values[i]);
        if (!insert.exec())
            throw Failure(QStringLiteral("Importazione interrotta, nulla è stato importato: "
                                         "tabella %1, riga con %2 %3.\n%4")
                              .arg(sourceName_, table_.key, keyText,
                                   databaseFailureText(insert.lastError())));
        ++result.rowsWritten;
    }

    // Relies on the key being the first register column. Keys are compared after conversion, so
    // two spellings of the same number count as duplicates.
    void checkIdentity(const QVariantList& values, const QString& keyText)
    {
        const qint64 key = values[0].toLongLong();
        if (keys_.contains(key))
            throw Failure(QStringLiteral("Nel file Access la tabella %1 ha due righe con %2 %3: "
                                         "nulla è stato importato.")
                              .arg(sourceName_, table_.key, keyText));
        keys_.insert(key);
        if (table_.name == QStringLiteral("TabellaAssociazione") && key == 1) {
            // The new register holds an empty association row 1: the imported one replaces it.
            exec(db_, QStringLiteral("DELETE FROM TabellaAssociazione WHERE ID = ?"), {1});
            keepsBlankRow_ = false;
        }
        // Positions 0 to 3 must be the key, year, number and label of the period, in that order.
        if (table_.name == QStringLiteral("TabellaRend"))
            periods_.check(values[0], values[1], values[2], values[3]);
    }

    const TableSource& source_;
    QString sourceName_;
    const RegisterTable& table_;
    QSqlDatabase db_;
    const ImportOptions& options_;
    ImportReport& report_;
    const ImportProgress& progress_;
    QList<qsizetype> sourceIndex_;
    QList<ColumnKind> kinds_;
    QSet<qint64> keys_;
    PeriodIdentity periods_;
    bool keepsBlankRow_ = true;
};

// Reads the committed register back. The integrity check gives a single row "ok" when it finds
// nothing wrong; otherwise the first row is quoted in the message.
void verify(const QSqlDatabase& db, const ImportReport& report, bool blankAssociation)
{
    const QString integrity = scalar(db, QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != QStringLiteral("ok"))
        throw Failure(QStringLiteral("Il registro importato non ha superato il controllo di "
                                     "integrità (%1): nulla è stato importato.")
                          .arg(integrity));
    for (const TableReport& table : report.tables) {
        // The association table may hold one row more than was written. If the source has rows
        // with ID 2 and 3 but none with ID 1, two are written and three are expected.
        const qint64 expected =
            table.rowsWritten +
            (table.table == QStringLiteral("TabellaAssociazione") && blankAssociation ? 1 : 0);
        const qint64 stored =
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.table)).toLongLong();
        // The second condition also catches a row that was read but not written, which the stored
        // count alone would not show.
        if (stored != expected || table.rowsWritten != table.rowsRead)
            throw Failure(QStringLiteral("Il registro importato ha %1 righe nella tabella %2 "
                                         "invece di %3: nulla è stato importato.")
                              .arg(stored)
                              .arg(table.table)
                              .arg(expected));
    }
}

// Throws on any failure it detects and does not clean up the file at `path` itself.
void writeInto(const QString& path, const TableSource& source,
               const QHash<QString, QString>& sourceNames, const ImportOptions& options,
               const ImportProgress& progress, ImportReport& report)
{
    // Declared before `db` so that it is destroyed after it: Qt wants no QSqlDatabase copy left in
    // use when a connection is removed.
    const ScratchConnection connection(path);
    QSqlDatabase db = connection.database();
    if (!db.open())
        throw Failure(databaseFailureText(db.lastError(), path));
    // The rows imported are journaled as any other write.
    JournalTables::startSession(db);
    bool blankAssociation = true;
    {
        // One transaction spans all the tables. An exception from any of them leaves this block
        // before commit(), and the destructor rolls back what was inserted.
        Transaction transaction(db);
        for (const RegisterTable& table : registerTables()) {
            if (!table.inAccess)
                continue;
            // The lookup turns the register's table name into the source's own spelling, which the
            // source is then asked for.
            TableImport import(source, sourceNames.value(table.name.toLower()), table, db, options,
                               report, progress);
            report.tables.append(import.run());
            if (table.name == QStringLiteral("TabellaAssociazione"))
                blankAssociation = import.keptBlankAssociation();
        }
        transaction.commit();
    }
    verify(db, report, blankAssociation);
    // A source without association row 1 is accepted and noted, not refused.
    if (blankAssociation)
        report.tables.front().problems
            << QStringLiteral("TabellaAssociazione: il file Access non ha la riga con ID 1; il "
                              "registro ne tiene una vuota, da compilare nella finestra "
                              "dell'associazione.");
}

} // namespace

// Checks what can be known before writing: the target must not exist, and each table expected from
// Access must be present. Tables the register does not know are reported and left out, without
// stopping the import.
ImportReport importAccessRegister(const TableSource& source, const QString& target,
                                  const ImportOptions& options, const ImportProgress& progress)
{
    if (QFileInfo::exists(target))
        throw Failure(QStringLiteral("Il file %1 esiste già: non viene sovrascritto.").arg(target));

    // Maps the lower-case name to the source's spelling, so "tabellarend" finds a table the file
    // calls "TabellaRend".
    QHash<QString, QString> sourceNames;
    for (const QString& table : source.tables())
        sourceNames.insert(table.toLower(), table);
    ImportReport report;
    report.target = target;
    QSet<QString> known;
    for (const RegisterTable& table : registerTables()) {
        if (!table.inAccess)
            continue;
        known.insert(table.name.toLower());
        if (!sourceNames.contains(table.name.toLower()))
            throw Failure(QStringLiteral("Nel file Access manca la tabella %1: non è un registro "
                                         "del programma, o non è completo. Nulla è stato "
                                         "importato.")
                              .arg(table.name));
    }
    for (const QString& table : source.tables())
        if (!known.contains(table.toLower()))
            report.unknownTables << table;

    // Written under a temporary name, flushed and only then named: a cut-off or failed import
    // leaves no register under `target`.
    createRegister(target, [&](const QString& unfinished) {
        writeInto(unfinished, source, sourceNames, options, progress, report);
    });
    return report;
}

} // namespace brevandia::import
