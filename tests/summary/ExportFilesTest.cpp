/*
 * Checks the export of a year's register to CSV files and one OpenDocument spreadsheet, from the
 * text of a single field to the records of the zip package. initTestCase fills a register and
 * exports it once, and the tests of contents read those files through written_ and file() or
 * export the same register again, so no test may change the shared register or its folder. The
 * other tests build their own tables, register or archive in temporary folders. Results are judged
 * three ways: by reading them back, by comparing bytes with another writer or with kept files, and
 * by running unzip where it is installed.
 */
#include "SheetFiles.h"
#include "SummaryFixture.h"

#include "data/readers/RegisterExport.h"
#include "data/readers/SummaryTables.h"
#include "export/CsvFile.h"
#include "export/ExportFiles.h"
#include "export/OdsFile.h"
#include "export/SummarySheets.h"
#include "export/ZipWriter.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <limits>

using namespace brevandia;
using namespace brevandia::test;

// Lets a SheetCell travel in a QVariant, which the "cell" column of csvFields_data needs. The
// macro has to stand outside any namespace, hence the full type name.
Q_DECLARE_METATYPE(brevandia::SheetCell)

namespace {

// Stops the whole program when the file cannot be opened: the QtTest macros leave with a plain
// return, which a function that returns a value cannot use.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The CSV file's rows, after checking the byte order mark.
QList<QStringList> csvRows(const QString& path)
{
    // Starts as false, so the mark counts as missing unless readCsv reports it.
    bool bom = false;
    const QList<QStringList> rows = readCsv(contentOf(path), &bom);
    if (!bom)
        qFatal("%s has no byte order mark", qPrintable(path));
    return rows;
}

// The row whose first field (or field `column`) is `key`.
QStringList rowWith(const QList<QStringList>& rows, const QString& key, int column = 0)
{
    // The first match wins. A row too short for the column yields an empty string from value(), so
    // an empty key would match it too.
    for (const QStringList& row : rows)
        if (row.value(column) == key)
            return row;
    // Callers use value() and mid() on the result, which give empty values on an empty list: a
    // missing row shows up as a failed comparison, not as an index out of range.
    return {};
}

} // namespace

// QtTest runs initTestCase before the other slots, and a slot ending in _data supplies the rows
// for the slot of the same name.
class ExportFilesTest : public QObject
{
    Q_OBJECT

    TestFolder folder_;
    // Deletes its folder when destroyed, so as a member it keeps the exported files for as long as
    // the tests run.
    QTemporaryDir out_;
    // Paths in the order written: the CSV files in the order of the tables, then the spreadsheet.
    // Tests take the spreadsheet with last().
    QStringList written_;

    QString file(const QString& table) const
    {
        return QDir(out_.path()).filePath(QStringLiteral("Registro 2025 - %1.csv").arg(table));
    }

private slots:
    void initTestCase()
    {
        SummaryRegister(folder_.db()).fill();
        // A name that a spreadsheet would take for a formula, and one with a separator.
        SummaryRegister seed(folder_.db());
        // The period is looked up, not created, so fill() must already have put the fourth one of
        // 2025 on record.
        const qint64 period = scalar(folder_.db(), "SELECT RendID FROM TabellaRend WHERE Anno = "
                                                   "'2025' AND TrimID = 4")
                                  .toLongLong();
        const qint64 ria = seed.ria("2025", 4, "31", "2025-12-01");
        // Both services carry 667 cents, so together they add 13,34 to the total of 178,34
        // expected of the volunteers' summary.
        seed.service(ria, period, "=1+1", "PRESIDIO SOR", "01.00", 667);
        seed.service(ria, period, "D'Amico; Lucia", "PRESIDIO SOR", "01.00", 667);

        const PeriodRange year = PeriodRange::wholeYear("2025");
        // Summaries first, then the register's rows: this order becomes that of the CSV files and
        // of the sheets, and the tests compare both lists in order.
        QList<SheetTable> tables = summarySheets(readSummary(folder_.db(), year));
        tables << readRegisterRows(folder_.db(), year);
        written_ = writeExportFiles(tables, out_.path(), QStringLiteral("Registro 2025"));
    }

    void everyTableIsOneCsvAndAllAreOneSpreadsheet()
    {
        QStringList names;
        for (const QString& path : written_)
            names << QFileInfo(path).fileName();
        // QCOMPARE on lists checks the order too, which the comparison by index in
        // streamedExportWritesTheSameFiles relies on.
        QCOMPARE(names, QStringList({"Registro 2025 - Riepilogo volontari.csv",
                                     "Registro 2025 - Riepilogo tipi.csv",
                                     "Registro 2025 - Riepilogo categorie.csv",
                                     "Registro 2025 - Periodi.csv", "Registro 2025 - RIA.csv",
                                     "Registro 2025 - Volontari.csv", "Registro 2025 - Spese.csv",
                                     "Registro 2025.ods"}));
    }

    void summaryCsvReadsBackWithItalianNumbers()
    {
        const QList<QStringList> rows = csvRows(file(QStringLiteral("Riepilogo volontari")));
        QCOMPARE(rows.first().first(), QStringLiteral("Cognome Nome"));
        // One column for the name and six groups of three (a count, hours, an amount) make 19.
        // Columns 1 to 3 are the first group, and 16 to 18 the totals.
        QCOMPARE(rows.first().size(), 1 + 6 * 3);
        QCOMPARE(rows.first().last(), QStringLiteral("Totale rimborso"));
        // A separator left unquoted inside a name would split it and give that row one field more
        // than the header.
        for (const QStringList& row : rows)
            QCOMPARE(row.size(), rows.first().size());

        // Accents as stored; totals with a decimal comma and no thousands separator.
        const QStringList bianchi = rowWith(rows, QStringLiteral("Niccolò Bianchi"));
        QCOMPARE(bianchi.mid(16), QStringList({"2", "07:00", "40,00"}));
        const QStringList rossi = rowWith(rows, QStringLiteral("Rossi Mario"));
        // Hours in hours and minutes, as the windows show them.
        QCOMPARE(rossi.mid(1, 3), QStringList({"2", "08:15", "58,33"}));
        // The totals exceed the first group by 1, 06:00 and 40,00, so this row also shows that the
        // other groups are added in.
        QCOMPARE(rossi.mid(16), QStringList({"3", "14:15", "98,33"}));
        // A text that looks like a formula stays a text; a ";" inside a name stays in its field.
        QVERIFY(!rowWith(rows, QStringLiteral("'=1+1")).isEmpty());
        QVERIFY(!rowWith(rows, QStringLiteral("D'Amico; Lucia")).isEmpty());
        // The total row has to stay the last one, after all the volunteers.
        const QStringList total = rows.last();
        QCOMPARE(total.first(), QStringLiteral("Totale"));
        QCOMPARE(total.last(), QStringLiteral("178,34"));
    }

    void registerRowsKeepDatesTextsAndAmounts()
    {
        const QList<QStringList> items = csvRows(file(QStringLiteral("Spese")));
        QCOMPARE(items.first(), QStringList({"ID", "Anno", "Periodo", "Data", "Codice categoria",
                                             "Categoria", "Importo", "Pezze giustificative"}));
        // Found by its amount, column 6. The comparison starts at column 1, since the ID is a key
        // given by the database. The last field holds both a separator and quotes, so it reads
        // back right only if it was quoted and its quotes were doubled.
        const QStringList fuel = rowWith(items, QStringLiteral("120,50"), 6);
        QCOMPARE(fuel.mid(1), QStringList({"2025", "1 Trimestre", "05/03/2025", "CodiceA2",
                                           "Carburante e lubrificanti", "120,50",
                                           "fattura; n. \"12\""}));
        // An item without an amount is an empty field, not a zero.
        QCOMPARE(rowWith(items, QString(), 6).value(4), QStringLiteral("CodiceB1"));
        // Only the items of periods on record, as the statements count them.
        QCOMPARE(items.size(), 1 + 5);

        const QList<QStringList> rias = csvRows(file(QStringLiteral("RIA")));
        // The number is a text and must keep its leading zeros: written as a number, 0012 would
        // become 12 and this row would not be found.
        const QStringList first = rowWith(rias, QStringLiteral("0012"), 3);
        QCOMPARE(first.mid(1), QStringList({"2025", "1 Trimestre", "0012", "01/02/2025", "8"}));
        QCOMPARE(rias.first().last(), QStringLiteral("Totale ore (decimali)"));

        const QList<QStringList> services = csvRows(file(QStringLiteral("Volontari")));
        QCOMPARE(services.first().mid(18, 2), QStringList({"Totale ore", "Ore (decimali)"}));
        // The same duration stands in two columns: 18 as hours and minutes, 19 as decimal hours.
        // 05:45 is 5 + 45/60, so 5,75.
        const QStringList rossi = rowWith(services, QStringLiteral("05:45"), 18);
        QCOMPARE(rossi.value(13), QStringLiteral("Rossi Mario"));
        QCOMPARE(rossi.value(19), QStringLiteral("5,75"));
        QCOMPARE(rossi.value(20), QStringLiteral("38,33"));
    }

    void csvFields_data()
    {
        // QFETCH looks columns up by these names and types, so a change here has to be made in
        // csvFields too.
        QTest::addColumn<SheetCell>("cell");
        QTest::addColumn<QString>("field");
        QTest::newRow("text") << SheetCell::of("Località Él") << "Località Él";
        QTest::newRow("formula") << SheetCell::of("=HYPERLINK(\"x\")") << "'=HYPERLINK(\"x\")";
        // The apostrophe depends on the kind of cell, not on its characters alone: the text "-3"
        // gets one, while whole(-7) below stays a plain -7.
        QTest::newRow("minus") << SheetCell::of("-3") << "'-3";
        QTest::newRow("at") << SheetCell::of("@x") << "'@x";
        QTest::newRow("large amount") << SheetCell::money(Amount::fromCents(123456789))
                                      << "1234567,89";
        // Dividing -50 by 100 in integers gives 0 and drops the sign, so the minus has to be
        // written separately from the whole part.
        QTest::newRow("cents below zero") << SheetCell::money(Amount::fromCents(-50)) << "-0,50";
        QTest::newRow("amount below zero") << SheetCell::money(Amount::fromCents(-1205))
                                           << "-12,05";
        // This value has no positive counterpart in qint64, so code that negates it before taking
        // its digits would overflow.
        QTest::newRow("smallest amount")
            << SheetCell::money(Amount::fromCents(std::numeric_limits<qint64>::min()))
            << "-92233720368547758,08";
        QTest::newRow("decimal hours") << SheetCell::number(14.25) << "14,25";
        QTest::newRow("hours") << SheetCell::hours(14 * 60 + 15) << "14:15";
        // 143 * 60 + 5 is 8585 minutes. Hours must not wrap at 24, which would give 23:05.
        QTest::newRow("hours past a day") << SheetCell::hours(143 * 60 + 5) << "143:05";
        QTest::newRow("no hours") << SheetCell::hours(0) << "00:00";
        QTest::newRow("whole") << SheetCell::whole(-7) << "-7";
        QTest::newRow("date") << SheetCell::day(QDate(2026, 1, 5)) << "05/01/2026";
        // A cell without a value gives an empty field, unlike zero hours, which are written as
        // 00:00.
        QTest::newRow("empty") << SheetCell{} << "";
    }
    void csvFields()
    {
        QFETCH(SheetCell, cell);
        QFETCH(QString, field);
        QCOMPARE(csvField(cell), field);
    }

    void spreadsheetIsAnOpenDocumentPackage()
    {
        const QList<ReadZipEntry> entries = readZip(contentOf(written_.last()));
        QCOMPARE(entries.size(), 3);
        // The type comes first, uncompressed, so that a reader can tell the file by its start.
        QCOMPARE(entries[0].name, QStringLiteral("mimetype"));
        QCOMPARE(entries[0].data, QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
        for (const ReadZipEntry& entry : entries) {
            // In a zip entry method 0 is stored and 8 is deflated. The cast gives both sides of
            // QCOMPARE the same type.
            QCOMPARE(entry.method, quint16(entry.name == QStringLiteral("mimetype") ? 0 : 8));
            QVERIFY2(entry.crcMatches, qPrintable(entry.name));
        }
        QCOMPARE(entries[1].name, QStringLiteral("META-INF/manifest.xml"));
        QCOMPARE(entries[2].name, QStringLiteral("content.xml"));

        // Sheets by name; amounts and dates as values a spreadsheet computes with.
        QXmlStreamReader xml(entries[2].data);
        QStringList sheets;
        QStringList euroValues;
        QStringList dates;
        QStringList durations;
        while (!xml.atEnd()) {
            // Values are read from attributes, which only start elements carry, so text and end
            // elements are passed over.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            // name() is the local name without its prefix, while the attributes are asked for by
            // their full name, prefix included.
            if (xml.name() == QLatin1String("table"))
                sheets << attributes.value(QStringLiteral("table:name")).toString();
            // Amounts are recognised by their cell style, so renaming "ceuro" in the writer would
            // leave this list empty.
            if (attributes.value(QStringLiteral("table:style-name")) == QLatin1String("ceuro"))
                euroValues << attributes.value(QStringLiteral("office:value")).toString();
            if (attributes.hasAttribute(QStringLiteral("office:date-value")))
                dates << attributes.value(QStringLiteral("office:date-value")).toString();
            if (attributes.hasAttribute(QStringLiteral("office:time-value")))
                durations << attributes.value(QStringLiteral("office:time-value")).toString();
        }
        // atEnd() is also true after a parse error, so without this check a malformed document
        // could pass as a short one.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(sheets, QStringList({"Riepilogo volontari", "Riepilogo tipi",
                                      "Riepilogo categorie", "Periodi", "RIA", "Volontari",
                                      "Spese"}));
        // Unlike the CSV fields, values here have a decimal point and ISO dates whatever the
        // language: 178,34 becomes 178.34 and 05/03/2025 becomes 2025-03-05.
        QVERIFY(euroValues.contains(QStringLiteral("178.34")));
        QVERIFY(euroValues.contains(QStringLiteral("120.50")));
        QVERIFY(dates.contains(QStringLiteral("2025-03-05")));
        // Hours as durations a spreadsheet adds up, whole hours past a day kept as hours.
        QVERIFY2(durations.contains(QStringLiteral("PT14H15M00S")), qPrintable(durations.join(' ')));
        // The 05:45 of the register's rows, with the hours not padded to two digits.
        QVERIFY(durations.contains(QStringLiteral("PT5H45M00S")));
    }

    // The export read and written row by row gives the very files of the tables read whole.
    void streamedExportWritesTheSameFiles()
    {
        QTemporaryDir streamed;
        const ExportedFiles files = exportRange(folder_.db(), PeriodRange::wholeYear("2025"),
                                                streamed.path(), QStringLiteral("Registro 2025"));
        // Compared first, because the loop below uses the indexes of written_ on files.paths.
        QCOMPARE(files.paths.size(), written_.size());
        for (qsizetype i = 0; i < written_.size(); ++i) {
            QCOMPARE(QFileInfo(files.paths[i]).fileName(), QFileInfo(written_[i]).fileName());
            // This covers the spreadsheet as well, so nothing in the package may differ between
            // two exports of the same data. The message names the file that differs.
            QVERIFY2(contentOf(files.paths[i]) == contentOf(written_[i]), qPrintable(written_[i]));
        }
        // Counts the rows of data without the header, as the five items after the header in
        // registerRowsKeepDatesTextsAndAmounts show. For the same reason 1 is taken from the CSV
        // rows below.
        QCOMPARE(files.rows.value(QStringLiteral("Spese")), qint64(5));
        QCOMPARE(files.rows.value(QStringLiteral("Riepilogo categorie")),
                 qint64(csvRows(file(QStringLiteral("Riepilogo categorie"))).size() - 1));
    }

    // A sheet of many rows goes to the package in many pieces: each entry but the type is
    // deflated, reads back whole, and an archiver other than ours finds the package sound.
    void largeSpreadsheetIsDeflatedAndReadsBack()
    {
        SheetTable services{QStringLiteral("Volontari"), {"ID", "Cognome Nome", "Data", "Ore", "Rimborso"}, {}};
        // Names repeat every 97 rows, dates every 365 and hours every 600, so the XML is large but
        // compresses well, as the size check below needs.
        for (int i = 0; i < 40000; ++i)
            services.rows << QList<SheetCell>{
                SheetCell::whole(i), SheetCell::of(QStringLiteral("Volontario %1 àè").arg(i % 97)),
                SheetCell::day(QDate(2025, 1, 1).addDays(i % 365)),
                SheetCell::hours(i % 600), SheetCell::money(Amount::fromCents(i * 37))};
        // The second table has a header and no rows, so the package also covers a sheet without
        // data.
        const QList<SheetTable> tables{services, {QStringLiteral("Vuota"), {"A"}, {}}};
        QTemporaryDir out;
        const QStringList paths = writeExportFiles(tables, out.path(), QStringLiteral("Grande"));
        const QByteArray package = contentOf(paths.last());

        // The type first, stored, where readers look for it.
        QCOMPARE(package.mid(30, 8), QByteArray("mimetype"));
        // A zip entry's header takes 30 bytes before its name. The name of 8 bytes ends at 38, and
        // the 46 bytes of the type start there only if the header has no extra field.
        QCOMPARE(package.mid(38, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
        const QList<ReadZipEntry> entries = readZip(package);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[2].name, QStringLiteral("content.xml"));
        for (const ReadZipEntry& entry : entries.mid(1)) {
            QCOMPARE(entry.method, quint16(8));
            QVERIFY2(entry.crcMatches, qPrintable(entry.name));
        }
        QCOMPARE(entries[2].data, odsContent(tables));
        // The deflated sheet must take less than a fifth of the XML's size. The method number
        // alone would not show that anything was compressed.
        QVERIFY2(entries[2].compressedSize * 5 < entries[2].data.size(),
                 qPrintable(QString::number(entries[2].compressedSize)));
        // The package built in memory and the one written to disk must be the same bytes, and so
        // must the CSV below.
        QCOMPARE(odsBytes(tables), package);
        QCOMPARE(contentOf(paths.first()), csvBytes(services));

        // Looked for only now, so the checks above have run even where the test ends as skipped.
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (unzip.isEmpty())
            QSKIP("unzip is not installed");
        QProcess test;
        test.start(unzip, {QStringLiteral("-tq"), paths.last()});
        // Also false when the program could not be started, in which case the exit code would mean
        // nothing.
        QVERIFY(test.waitForFinished(60000));
        QVERIFY2(test.exitCode() == 0, test.readAll().constData());
    }

    // Texts of every kind a volunteer may type or an old register may hold (markup, quotes,
    // separators, line breaks, control characters, accents, characters past the BMP), dates and
    // hours that do not read as such, extreme numbers and amounts: the export gives byte for
    // byte the files kept in export-oracle/ (CSV files as written, the spreadsheet's entries
    // inflated, since a writer's deflate level may change).
    void exportMatchesTheKeptFiles()
    {
        // A register of its own, since the rows below would change the totals and files that the
        // other tests expect.
        TestFolder folder;
        QSqlDatabase db = folder.db();
        // The writers are the engines' alike; the kept files come from a SQLite register (the
        // server orders the names of the summaries by its own collation).
        if (db.driverName() != QLatin1String("QSQLITE"))
            QSKIP("the kept files were written from a SQLite register");
        SummaryRegister seed(db);
        const qint64 q1 = seed.period("2024", 1);
        // The rows below belong to period 1 or 5, so both have to be on record. The key of this
        // one is not needed.
        seed.period("2024", 5);
        exec(db, "UPDATE TabellaRend SET Descrizione = ? WHERE RendID = ?",
             {QStringLiteral("<b>\"Primo\" & 'ultimo'</b>\r\n\tfine"), q1});
        // The list holds both a null and an empty string, two different values for a QString
        // although they compare equal.
        QStringList texts{QStringLiteral("Località Él ÀÈÌÒÙ àèìòù ç ñ ß €"),
                          QStringLiteral("=SOMMA(A1:A2)"), QStringLiteral("+39 0143"),
                          QStringLiteral("-"), QStringLiteral("@x"), QStringLiteral(";"),
                          QStringLiteral("\""), QStringLiteral("a;b\"c\r\nd\ne\rf\tg"),
                          QStringLiteral("<>&'\"&amp;]]>"), QStringLiteral(" spazi  "),
                          QString::fromUcs4(U"\U0001F692 ambulanza \U0001F198"),
                          QString(), QStringLiteral("")};
        QString ascii;
        // Starts at 1, so the text has every ASCII character except NUL.
        for (char16_t c = 1; c < 128; ++c)
            ascii += QChar(c);
        texts << ascii;
        const char16_t odd[]{0x85, 0x9F, 0xA0, 0x2028, 0xFEFF, 0xFFFD, 0xFFFE, 0xFFFF};
        // Surrogates without a partner: a high one before a letter, a low one after a letter, and
        // a high one at the end of the text.
        const char16_t lone[]{u'a', 0xD800, u'b', 0xDC00, 0xDBFF};
        // The lengths are given because the arrays have no terminating zero, and fromUtf16 would
        // read on past their end.
        texts << QString::fromUtf16(odd, 8) << QString::fromUtf16(lone, 5);
        const QStringList dates{"2024-02-29", "2024-13-01", "29/02/2024", "31/02/2024", "1/2/2024",
                                "", "ieri", "2024-1-5", "05/01/24"};
        const QStringList hours{"05.45.00", "07.00", "00.00", "", "abc", "24.00", "143.05",
                                "6:30", "-01.00", "1.5", "99.99"};
        const QVariantList kms{12.5, 0.1 + 0.2, 1e20, -3.0, 0.0, 1.0 / 3.0, QVariant(),
                               123456789.125, 5e-7};
        // Holds both a zero and a null, so that an amount of nothing and a missing amount stay
        // apart.
        const QVariantList cents{4000, 0, -1, -50, -1205, qint64(999999999999999),
                                 qint64(-999999999999999), QVariant(), 99};
        const QVariantList totals{8.0, 0.25, QVariant(), -1.5, 1e15};
        // The lists have 16 texts, 11 hours, 9 dates and 5 totals, and each column starts at its
        // own offset, so values meet in changing combinations. In row 20, for example, the RIA's
        // number is texts[4], "@x", and the detail's is texts[5], ";". The kept files depend on
        // this order: adding a value to a list changes nearly every row.
        for (int i = 0; i < 40; ++i) {
            // Every fifth row takes a date from the list, which may not be a real one. The others
            // are two days apart, up to 2024-03-19.
            const QString iso = i % 5 == 0 ? dates[i % dates.size()]
                                           : QDate(2024, 1, 1).addDays(i * 2).toString(Qt::ISODate);
            const qint64 ria = insertReturningKey(
                db, "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA, TotOreRIA) "
                    "VALUES ('2024', ?, ?, ?, ?)",
                QStringLiteral("IDria"),
                {i % 7 == 0 ? 5 : 1, texts[i % texts.size()], iso, totals[i % totals.size()]});
            // TrimID here is the key of the period's record, the RendID in q1, whereas in
            // TabellaRIA and TabellaSpese it is the period's number, 1 or 5.
            exec(db,
                 "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, NumeroRIA, Combo1, "
                 "Combo2, TipoInterAltro, LuogoInterventoComune, Localita, TargaAutomezzo, "
                 "KmTotali, CognomeNome, DataIniz, OraIniz, DataFine, OraFine, TotaleOre, "
                 "Rimborso) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {ria, q1, dates[i % dates.size()], texts[(i + 1) % texts.size()],
                  texts[(i + 2) % texts.size()], texts[(i + 3) % texts.size()],
                  texts[(i + 4) % texts.size()], texts[(i + 5) % texts.size()],
                  texts[(i + 6) % texts.size()], texts[(i + 7) % texts.size()],
                  kms[i % kms.size()], texts[(i + 8) % texts.size()],
                  dates[(i + 1) % dates.size()], hours[(i + 2) % hours.size()],
                  dates[(i + 3) % dates.size()], hours[(i + 4) % hours.size()],
                  hours[i % hours.size()], cents[i % cents.size()]});
            exec(db,
                 "INSERT INTO TabellaSpese (Anno, TrimID, Data, CodiceCategoria, "
                 "DescrizioneCategoria, ImportoSpesa, SpeseAnnue, PezzeGiustSpese, Mesi) "
                 "VALUES ('2024', ?, ?, ?, ?, ?, 0, ?, 3)",
                 {i % 3 == 0 ? 5 : 1, dates[(i + 2) % dates.size()], texts[i % texts.size()],
                  texts[(i + 9) % texts.size()], cents[(i + 3) % cents.size()],
                  texts[(i + 10) % texts.size()]});
        }
        QTemporaryDir out;
        const ExportedFiles files = exportRange(db, PeriodRange::wholeYear("2024"), out.path(),
                                                QStringLiteral("Registro 2024"));
        const QDir kept(QStringLiteral(EXPORT_ORACLE_DIR));
        // When this variable is set, the test writes the files to the folder it names and compares
        // nothing, so such a run proves nothing about the export.
        const QByteArray writeTo = qgetenv("BREVANDIA_WRITE_EXPORT_ORACLE");
        for (const QString& path : files.paths) {
            QList<std::pair<QString, QByteArray>> parts;
            if (path.endsWith(QStringLiteral(".ods"))) {
                // Entry names may contain a slash, which cannot be part of a file name:
                // META-INF/manifest.xml becomes "Registro 2024.ods - META-INF-manifest.xml".
                for (const ReadZipEntry& entry : readZip(contentOf(path)))
                    parts.append({QStringLiteral("Registro 2024.ods - %1")
                                      .arg(QString(entry.name).replace('/', '-')),
                                  entry.data});
                QCOMPARE(parts.size(), 3);
            } else {
                parts.append({QFileInfo(path).fileName(), contentOf(path)});
            }
            for (const auto& [name, bytes] : parts) {
                if (!writeTo.isEmpty()) {
                    QFile oracle(QDir(QString::fromLocal8Bit(writeTo)).filePath(name));
                    // The folder must already exist, since opening a QFile does not create it. A
                    // short write fails the test.
                    QVERIFY(oracle.open(QIODevice::WriteOnly) && oracle.write(bytes) == bytes.size());
                    continue;
                }
                // A file missing from the kept ones stops the whole program in contentOf, so a new
                // table needs its kept file first.
                QVERIFY2(bytes == contentOf(kept.filePath(name)), qPrintable(name));
            }
        }
    }

    // Every UTF-16 code unit, alone and in every pair of surrogates' edges: the bytes written
    // directly are those of QString::toUtf8 (CSV) and of Qt's XML writer (the sheet's texts).
    void directBytesAreThoseOfQtWriters()
    {
        QString every;
        // The counter is wider than a code unit: a char16_t can never exceed 0xFFFF, so the loop
        // would not end. In this run 0xDBFF is directly followed by 0xDC00, and the two form a
        // valid pair.
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            every += QChar(char16_t(c));
        const char16_t edges[]{0xD800, 0xDBFF, 0xDC00, 0xDFFF, u'x'};
        // The first and last unit of both surrogate ranges and a plain letter give 25 pairs. The
        // space after each keeps its second unit from joining the first of the next.
        for (const char16_t first : edges)
            for (const char16_t second : edges)
                every += QString(QChar(first)) + QChar(second) + QChar(u' ');
        every += QString::fromUcs4(U"\U0001F692\U0010FFFF");
        QByteArray plain;
        appendUtf8(plain, every);
        QCOMPARE(plain, every.toUtf8());

        QString written;
        QXmlStreamWriter xml(&written);
        xml.writeStartElement(QStringLiteral("p"));
        xml.writeCharacters(every);
        xml.writeEndElement();
        QByteArray escaped("<p>");
        // With the last argument true the text is also escaped as XML. The tags around it are
        // written by hand to match those of QXmlStreamWriter.
        appendUtf8(escaped, every, true);
        escaped += "</p>";
        QCOMPARE(escaped, written.toUtf8());
    }

    // A write that fails while the sheet is deflated (a full disk) reaches the caller as the
    // failure it is, at a later write or at the entry's end, and nothing waits for ever.
    void failedWriteWhileDeflatingReachesTheCaller_data()
    {
        QTest::addColumn<qint64>("failAfter");
        QTest::newRow("header") << qint64(10);
        QTest::newRow("first pieces") << qint64(20000);
        QTest::newRow("last piece") << qint64(600000);
    }
    void failedWriteWhileDeflatingReachesTheCaller()
    {
        QFETCH(qint64, failAfter);
        qint64 written = 0;
        QString caught;
        try {
            ZipWriter zip([&written, failAfter](QByteArrayView part) {
                // Counted before the check and never reduced, so once the limit is passed every
                // further write fails too, as on a disk that stays full.
                written += part.size();
                if (written > failAfter)
                    throw Failure(QStringLiteral("Disco pieno."));
            });
            zip.beginDeflated(QStringLiteral("content.xml"));
            // A fixed seed gives the same bytes at each run. Random bytes hardly compress, so the
            // 40 pieces of 64 KiB, 2621440 bytes, put out far more than the largest limit of
            // 600000.
            QRandomGenerator random(7);
            for (int i = 0; i < 40; ++i) {
                QByteArray piece(64 * 1024, Qt::Uninitialized);
                for (char& byte : piece)
                    byte = char(random.bounded(256));
                zip.write(piece);
            }
            // The failure may surface only here, so the end of the entry belongs inside the try.
            // The writer is destroyed as the exception leaves the block, and its destructor has to
            // return even with the entry unfinished.
            zip.endEntry();
            zip.finish();
        } catch (const Failure& failure) {
            caught = failure.description();
        }
        // Without any failure the text stays empty and this comparison fails, so a swallowed error
        // is noticed.
        QCOMPARE(caught, QStringLiteral("Disco pieno."));
    }

    // A year's sheet of millions of rows has an XML past 4 GiB: sizes and offsets from there on
    // go to zip64 records, which an archiver other than ours reads back. Seen here in a small
    // archive, with zip64 records from a few hundred bytes on.
    void sizesPastFourGigabytesGoToZip64Records_data()
    {
        QTest::addColumn<quint64>("zip64From");
        QTest::newRow("every size and offset") << quint64(1);
        QTest::newRow("the sheet's sizes and the directory") << quint64(300);
        // The writer's own threshold, far above this archive's size, so this row gives an ordinary
        // zip.
        QTest::newRow("none") << ZipWriter::kZip64From;
    }
    void sizesPastFourGigabytesGoToZip64Records()
    {
        QFETCH(quint64, zip64From);
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (unzip.isEmpty())
            QSKIP("unzip is not installed");
        QByteArray content;
        // Each piece has at least 8 bytes, so the content passes 160000 bytes and both writes
        // below, split at 100000, have something in them.
        for (int i = 0; i < 20000; ++i)
            content += QByteArray::number(i * 7919 % 10007) + "<riga/>";
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("grande.zip"));
        {
            // The writer's sink refers to this file, so the file is declared first and outlives
            // it. finish() has to come before commit(), or the committed file would lack the
            // archive's directory, and the block ends before unzip opens the path.
            AtomicFile file(path, FileAccess::OwnerOnly);
            ZipWriter zip([&file](QByteArrayView part) { file.write(part); }, zip64From);
            zip.addStored(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
            zip.beginDeflated(QStringLiteral("content.xml"));
            zip.write(content.left(100000));
            zip.write(content.mid(100000));
            zip.endEntry();
            zip.finish();
            file.commit();
        }
        QProcess test;
        test.start(unzip, {QStringLiteral("-tq"), path});
        QVERIFY(test.waitForFinished(60000));
        QVERIFY2(test.exitCode() == 0, test.readAll().constData());
        QProcess read;
        // With -p unzip puts only the entry's bytes on standard output, so they can be compared
        // directly. The split between the two writes must not show.
        read.start(unzip, {QStringLiteral("-p"), path, QStringLiteral("content.xml")});
        QVERIFY(read.waitForFinished(60000));
        QCOMPARE(read.readAllStandardOutput(), content);
        // The tests' own reader is used only on the archive without zip64 records. The other rows
        // rely on unzip alone. Entry 1 is content.xml, after the type.
        if (zip64From == ZipWriter::kZip64From)
            QCOMPARE(readZip(contentOf(path)).value(1).data, content);
    }

    void extremeAmountsAndSheetNamesStayValid()
    {
        // The smallest amount again, now through the spreadsheet's own formatting, which uses a
        // decimal point.
        const QByteArray extreme = odsContent(
            {{"Importi", {"A"}, {{SheetCell::money(Amount::fromCents(std::numeric_limits<qint64>::min()))}}}});
        QVERIFY(extreme.contains("office:value=\"-92233720368547758.08\""));
        // The slash is replaced with a hyphen, after which the two names differ only in case. They
        // count as duplicates, so the second gets " (2)" and keeps its own spelling.
        const QByteArray content = odsContent({{"Spese 1/2", {"A"}, {}}, {"spese 1-2", {"A"}, {}}});
        QVERIFY(content.contains("table:name=\"Spese 1-2\""));
        QVERIFY(content.contains("table:name=\"spese 1-2 (2)\""));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include below brings in the
// moc output, required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(ExportFilesTest)
#include "ExportFilesTest.moc"
