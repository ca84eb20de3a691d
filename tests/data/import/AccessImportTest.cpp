// The import of an Access register, from a register-shaped source built in code behind the
// same reader interface as the libmdb reader (no Access file with the register's tables
// exists here).
#include "RegisterSource.h"

#include "config/ConnectionSettings.h"
#include "data/engine/Sql.h"
#include "data/import/AccessImport.h"
#include "platform/Failure.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/StatementInputs.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace brevandia;
using brevandia::test::RegisterSource;

namespace {

// The connection name must differ for each register opened in this run: addDatabase drops an
// existing connection of the same name, and a QSqlDatabase still held from it would stop working.
QSqlDatabase openRegister(const QString& path, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.open();
    return db;
}

// Turns a refusal into text the tests can search. Only a Failure is caught, and any other
// exception passes through to QtTest. An import that wrongly succeeds gives an empty string, which
// contains none of the expected fragments, so the caller's check fails.
QString failureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Failure& failure) {
        return failure.description();
    }
    return QString();
}

} // namespace

// QtTest runs the private slots in the order they are declared and feeds refusals() one row at a
// time from refusals_data(). The tests share one folder, and mostly one target path, so each test
// clears the target itself before it imports.
class AccessImportTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeRegisterKeepsRowsKeysAndLinks();
    void valuesTakeTheRegisterForms();
    void reportCountsAndListsWhatWasLeftAside();
    void progressCoversEveryTable();
    void namesMatchWithoutRegardToCase();
    void importedStatementAddsUpItsRows();
    void refusals_data();
    void refusals();
    void lenientStoresNullAndListsIt();
    void existingTargetIsNeverTouched();
    void associationWithoutRowOneKeepsTheBlankRow();

private:
    QTemporaryDir dir_;
    // Numbers the connections of imported() as check1, check2 and so on, so that no two calls
    // share a name. Tests that open the result themselves use a name of their own.
    int connections_ = 0;
    QString target() const { return dir_.filePath(QStringLiteral("registro.sqlite")); }
    QSqlDatabase imported(const RegisterSource& fixture)
    {
        // The import refuses a target that already exists, so the file left by an earlier test has
        // to go first.
        QFile::remove(target());
        import::importAccessRegister(fixture.source(), target());
        return openRegister(target(), QStringLiteral("check%1").arg(++connections_));
    }
};

// TrimID has two meanings in these joins. In TabellaRIAdettagli it holds the RendID of a period,
// while in TabellaRIA, TabellaSpese and TabellaRend it is the number of the period within its
// year. Mixing them up would link rows to the wrong period.
void AccessImportTest::wholeRegisterKeepsRowsKeysAndLinks()
{
    const QSqlDatabase db = imported(RegisterSource());
    // The keys have gaps on purpose: an import that renumbered its rows would give 1,2,3,4 for
    // TabellaSpese instead of 5,6,8,10.
    const QList<std::pair<QString, QString>> keys{
        {"TabellaAssociazione", "1"},     {"TabellaCategoriaSpesa", "3,7"},
        {"TabellaRend", "4,9"},           {"TabellaRIA", "11,15,16"},
        {"TabellaRIAdettagli", "21,22,30,31"}, {"TabellaSpese", "5,6,8,10"}};
    for (const auto& [table, expected] : keys) {
        const QString key = table == "TabellaRend" ? "RendID" : table == "TabellaRIA" ? "IDria" : "ID";
        QSqlQuery query = exec(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table));
        QStringList found;
        while (query.next())
            found << query.value(0).toString();
        QCOMPARE(found.join(','), expected);
    }
    // Every volunteer row reaches its RIA and its period; every expense its period.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM TabellaRIAdettagli d JOIN TabellaRIA r ON r.IDria = d.IDria "
                        "JOIN TabellaRend p ON p.RendID = d.TrimID AND p.Anno = r.AnnoRIA AND p.TrimID = r.TrimID").toInt(), 4);
    // An expense carries the year and number of its period beside its RendID, and all three must
    // agree. The count equals the number of expenses, so one broken link would bring it below 4.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM TabellaSpese s JOIN TabellaRend p ON p.RendID = s.RendID "
                        "AND p.Anno = s.Anno AND p.TrimID = s.TrimID").toInt(), 4);
    QCOMPARE(scalar(db, "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    // An Access register has no register of volunteers: it starts empty, no row linked.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM TabellaVolontari").toInt(), 0);
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM TabellaRIAdettagli WHERE IDvolontario IS NOT NULL").toInt(), 0);
    // New rows continue after the imported keys.
    exec(db, "INSERT INTO TabellaRend (Anno, TrimID, Periodo) VALUES ('2025', 1, '1 Trimestre')");
    // The highest imported RendID is 9, so the new period gets 10 and the gap between 4 and 9 is
    // not filled.
    QCOMPARE(scalar(db, "SELECT MAX(RendID) FROM TabellaRend").toInt(), 10);
    // The finished register stays in the folder, so only names containing "importazione" are
    // looked for, hidden files included.
    QVERIFY(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter("importazione").isEmpty());
}

void AccessImportTest::valuesTakeTheRegisterForms()
{
    const QSqlDatabase db = imported(RegisterSource());
    const auto value = [&](const QString& sql) { return scalar(db, sql); };
    // Currency to exact cents; Date/Time and Italian date texts to ISO where lists order by them.
    QCOMPARE(value("SELECT SpeseAnnue FROM TabellaCategoriaSpesa WHERE ID = 7").toLongLong(), 35050);
    // Amounts are stored as whole cents, so 1234,50 becomes 123450 and the comparison needs no
    // rounding.
    QCOMPARE(value("SELECT ImportoSpesa FROM TabellaSpese WHERE ID = 5").toLongLong(), 123450);
    QCOMPARE(value("SELECT Rimborso FROM TabellaRIAdettagli WHERE ID = 30").toLongLong(), 1234);
    QCOMPARE(value("SELECT DataAgg FROM TabellaRend WHERE RendID = 4").toString(), QStringLiteral("2024-07-01"));
    QCOMPARE(value("SELECT DataRIA FROM TabellaRIA WHERE IDria = 15").toString(), QStringLiteral("2024-06-10"));
    QCOMPARE(value("SELECT DataAgg FROM TabellaRIAdettagli WHERE ID = 21").toString(), QStringLiteral("2024-05-03"));
    QCOMPARE(value("SELECT Data FROM TabellaSpese WHERE ID = 8").toString(), QStringLiteral("2024-04-15"));
    // Other dates as dd/MM/yyyy; a bare Access time as a time; typed times kept as stored.
    QCOMPARE(value("SELECT AttivazioneData FROM TabellaRIAdettagli WHERE ID = 21").toString(), QStringLiteral("03/05/2024"));
    QCOMPARE(value("SELECT PartenzaDallaSede FROM TabellaRIAdettagli WHERE ID = 21").toString(), QStringLiteral("03/05/2024"));
    QCOMPARE(value("SELECT AttivazioneOra FROM TabellaRIAdettagli WHERE ID = 21").toString(), QStringLiteral("08:30"));
    // The dot shows that a typed time is not rewritten: "9.15" does not become "09:15", unlike the
    // Access time above, which is formatted as "08:30".
    QCOMPARE(value("SELECT PartenzaOra FROM TabellaRIAdettagli WHERE ID = 21").toString(), QStringLiteral("9.15"));
    QCOMPARE(value("SELECT TotaleOre FROM TabellaRIAdettagli WHERE ID = 21").toString(), QStringLiteral("8:30"));
    QCOMPARE(value("SELECT TotOreRIA FROM TabellaRIA WHERE IDria = 11").toDouble(), 12.5);
    QCOMPARE(value("SELECT KmTotali FROM TabellaRIAdettagli WHERE ID = 21").toDouble(), 119.5);
    QCOMPARE(value("SELECT TrimID FROM TabellaRend WHERE RendID = 9").toInt(), 3);
    // Accents and line breaks intact; NULL stays NULL, an empty text stays empty.
    QCOMPARE(value("SELECT RagioneSociale FROM TabellaAssociazione WHERE ID = 1").toString(),
             QStringLiteral("Gruppo Volontari Protezione Civile – Sant'Agata"));
    QCOMPARE(value("SELECT Note FROM TabellaAssociazione WHERE ID = 1").toString(), QStringLiteral("Sede in via Piè\ndi Monte"));
    QCOMPARE(value("SELECT Localita FROM TabellaRIAdettagli WHERE ID = 22").toString(), QStringLiteral("Località Piè di Monte"));
    QVERIFY(value("SELECT Note FROM TabellaCategoriaSpesa WHERE ID = 3").isNull());
    QCOMPARE(value("SELECT Note FROM TabellaCategoriaSpesa WHERE ID = 7").toString(), QStringLiteral(""));
    // The text comparison alone would also accept NULL, because a null QString equals an empty
    // one. Only isNull() tells the two apart.
    QVERIFY(!value("SELECT Note FROM TabellaCategoriaSpesa WHERE ID = 7").isNull());
    QVERIFY(value("SELECT TotOreRIA FROM TabellaRIA WHERE IDria = 16").isNull());
    QVERIFY(value("SELECT NumMesi FROM TabellaRend WHERE RendID = 9").isNull());
}

void AccessImportTest::reportCountsAndListsWhatWasLeftAside()
{
    QFile::remove(target());
    const import::ImportReport report = import::importAccessRegister(RegisterSource().source(), target());
    QCOMPARE(report.tables.size(), 6);
    for (const import::TableReport& table : report.tables) {
        QCOMPARE(table.rowsWritten, table.rowsRead);
        QVERIFY2(table.problems.isEmpty(), qPrintable(table.problems.join('\n')));
    }
    // The reports come in a fixed table order that other tests index too: 0 is
    // TabellaAssociazione, 4 TabellaRIAdettagli and 5 TabellaSpese.
    QCOMPARE(report.tables[5].table, QStringLiteral("TabellaSpese"));
    // Four expenses with three converted values each make the 12 checked next.
    QCOMPARE(report.tables[5].rowsRead, 4);
    // Per expense: date, amount and annual expense converted.
    QCOMPARE(report.tables[5].valuesConverted, 12);
    // A table or column the register does not know is reported without stopping the import and
    // without counting as a problem of a table. Columns are listed as table.column.
    QCOMPARE(report.unknownTables, QStringList{"Foglio1"});
    QCOMPARE(report.unknownColumns, QStringList{"TabellaRIA.Vecchia"});
    const QString text = report.text();
    QVERIFY(text.contains("Foglio1"));
    QVERIFY(text.contains("TabellaRIA.Vecchia"));
    QVERIFY(text.contains(QRegularExpression("TabellaRIAdettagli\\s+4\\s+4\\s+")));
}

void AccessImportTest::progressCoversEveryTable()
{
    QFile::remove(target());
    // Each call overwrites the entry of its table, so what remains is the last progress reported,
    // where done must have reached the total.
    QHash<QString, std::pair<qint64, qint64>> last;
    import::importAccessRegister(RegisterSource().source(), target(), {},
                                 [&](const QString& table, qint64 done, qint64 total) {
                                     last[table] = {done, total};
                                 });
    QCOMPARE(last.size(), 6);
    QCOMPARE(last.value("TabellaRIAdettagli"), std::make_pair(qint64(4), qint64(4)));
}

void AccessImportTest::namesMatchWithoutRegardToCase()
{
    RegisterSource fixture;
    fixture.table("TabellaRend").name = "TABELLAREND";
    // The table has just been renamed, so it is looked up under its new spelling. The column is
    // picked by position: reordering the fixture's columns would rename a different one.
    fixture.table("TABELLAREND").columns[4].name = "dataagg";
    const QSqlDatabase db = imported(fixture);
    QCOMPARE(scalar(db, "SELECT DataAgg FROM TabellaRend WHERE RendID = 4").toString(), QStringLiteral("2024-07-01"));
}

void AccessImportTest::importedStatementAddsUpItsRows()
{
    test::TestFolder folder;
    // The statement readers work on a folder rather than a file, so this import goes to the
    // register path of a TestFolder instead of target().
    QFile::remove(folder.registerPath());
    import::importAccessRegister(RegisterSource().source(), folder.registerPath());
    const QSqlDatabase db = folder.db();
    const auto request = statementRequestFromRegister(db, "2024", "2 Trimestre");
    QVERIFY(request);
    const StatementInputs inputs =
        readStatementInputs(folder.path(), ConnectionSettings::read(folder.path()), db, *request);
    // Expenses of period 4: 1234,50 + 100,25 + 350,50; refunds of its volunteers: 45,50 + 60 + 12,34.
    QCOMPARE(inputs.declaredCosts, QStringLiteral("1.685,25"));
    QCOMPARE(inputs.reimbursable, QStringLiteral("117,84"));
    // Two of the three expenses fall under this code: 123450 + 10025 = 133475 cents. The 350,50
    // belongs elsewhere.
    QCOMPARE(inputs.expenses.byCode.value("CodiceA2").cents(), 133475);
    QVERIFY(inputs.association);
    QCOMPARE(inputs.association->RespCognome, QStringLiteral("Niccolò"));
}

// Each row spoils one cell of an otherwise good register, found by table, key and column. An empty
// key means the whole table is dropped. Every fragment in "named" must appear in the message, so
// the user can find the faulty row.
void AccessImportTest::refusals_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("named");

    QTest::newRow("missing table") << "TabellaSpese" << "" << "" << ""
                                   << QStringList{"manca la tabella TabellaSpese"};
    // The text has the form of a date, but February has no 31st day.
    QTest::newRow("date text not a date")
        << "TabellaRIAdettagli" << "22" << "DataIniz" << "31/02/2024"
        << QStringList{"TabellaRIAdettagli", "ID 22", "DataIniz", "\"31/02/2024\""};
    // 100.2550 would be 10025.5 cents, which whole cents cannot hold.
    QTest::newRow("currency with a fraction of a cent")
        << "TabellaSpese" << "6" << "ImportoSpesa" << "100.2550"
        << QStringList{"TabellaSpese", "ID 6", "ImportoSpesa", "\"100.2550\""};
    QTest::newRow("date with a time in a date column")
        << "TabellaRIA" << "15" << "DataRIA" << "2024-06-10 10:30:00"
        << QStringList{"TabellaRIA", "IDria 15", "DataRIA", "ora"};
    QTest::newRow("period number not a number")
        << "TabellaRend" << "9" << "NumMesi" << "tre" << QStringList{"TabellaRend", "RendID 9", "NumMesi"};
    QTest::newRow("empty year of a period")
        << "TabellaRend" << "9" << "Anno" << QString() << QStringList{"RendID 9", "Anno", "(vuoto)"};
    QTest::newRow("two periods with one year and number")
        << "TabellaRend" << "9" << "TrimID" << "2" << QStringList{"RendID 4", "RendID 9", "anno 2024, numero 2"};
    QTest::newRow("two periods with one label")
        << "TabellaRend" << "9" << "Periodo" << "2 Trimestre"
        << QStringList{"RendID 4", "RendID 9", "\"2 Trimestre\""};
    // Without a key the row cannot be named by it, so the message names the key column instead.
    QTest::newRow("key missing") << "TabellaSpese" << "8" << "ID" << QString()
                                 << QStringList{"TabellaSpese", "colonna ID", "(vuoto)"};
}

void AccessImportTest::refusals()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QStringList, named);
    RegisterSource fixture;
    if (key.isEmpty())
        fixture.tables.removeIf([&](const auto& t) { return t.name == table; });
    else
        fixture.set(table, key, column, value);
    for (const bool lenient : {false, true}) {
        // The rows not skipped here must fail in both modes: a missing table, key or year, and two
        // periods with the same number or label.
        if (lenient && (column == "DataIniz" || column == "ImportoSpesa" || column == "DataRIA" || column == "NumMesi"))
            continue; // the lenient import goes on past these (next test)
        QFile::remove(target());
        const QString message = failureOf([&] {
            import::importAccessRegister(fixture.source(), target(), {lenient});
        });
        for (const QString& part : named)
            QVERIFY2(message.contains(part), qPrintable(message + " <- " + part));
        QVERIFY(!QFile::exists(target()));
        // After a refusal the folder must be completely empty, working files included.
        QVERIFY(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

void AccessImportTest::lenientStoresNullAndListsIt()
{
    RegisterSource fixture;
    fixture.set("TabellaRIAdettagli", "22", "DataIniz", "31/02/2024");
    fixture.set("TabellaSpese", "6", "ImportoSpesa", "100.2550");
    QFile::remove(target());
    const import::ImportReport report =
        import::importAccessRegister(fixture.source(), target(), {true});
    const QSqlDatabase db = openRegister(target(), "lenient");
    QVERIFY(scalar(db, "SELECT DataIniz FROM TabellaRIAdettagli WHERE ID = 22").isNull());
    QVERIFY(scalar(db, "SELECT ImportoSpesa FROM TabellaSpese WHERE ID = 6").isNull());
    // Only the bad cell is lost; its row is still imported.
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM TabellaSpese").toInt(), 4);
    QCOMPARE(report.tables[4].problems.size(), 1);
    QVERIFY(report.tables[4].problems[0].contains("\"31/02/2024\""));
    QCOMPARE(report.tables[5].problems.size(), 1);
    QVERIFY(report.text().contains("ImportoSpesa"));
}

void AccessImportTest::existingTargetIsNeverTouched()
{
    QFile existing(target());
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("registro di prima");
    // Closing writes the bytes to disk before the import runs, and lets the same object be
    // reopened for reading afterwards.
    existing.close();
    const QString message = failureOf([&] { import::importAccessRegister(RegisterSource().source(), target()); });
    QVERIFY(message.contains("esiste già"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("registro di prima"));
    QFile::remove(target());
}

// Moving the only association to ID 2 leaves two rows: the imported one and a blank row with ID 1.
// The import accepts this even in strict mode, but lists it as a problem.
void AccessImportTest::associationWithoutRowOneKeepsTheBlankRow()
{
    RegisterSource fixture;
    fixture.set("TabellaAssociazione", "1", "ID", "2");
    QFile::remove(target());
    const import::ImportReport report = import::importAccessRegister(fixture.source(), target());
    const QSqlDatabase db = openRegister(target(), "association");
    QCOMPARE(scalar(db, "SELECT COUNT(*) FROM TabellaAssociazione").toInt(), 2);
    QCOMPARE(scalar(db, "SELECT RagioneSociale FROM TabellaAssociazione WHERE ID = 1").toString(), QString(""));
    QVERIFY(report.tables[0].problems.join(' ').contains("ID 1"));
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the class
// definition.
QTEST_MAIN(AccessImportTest)
#include "AccessImportTest.moc"
