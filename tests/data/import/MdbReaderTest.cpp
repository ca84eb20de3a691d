// The libmdb reader on the two real Access 2000 files, compared with what mdb-export reads,
// and the file checks that come before libmdb.
#include "support/AccessSamples.h"
#include "data/import/JetHeader.h"
#include "data/import/MdbSource.h"
#include "platform/Failure.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace brevandia;
using namespace brevandia::import;

namespace {

// RFC 4180 rows as mdb-export writes them (quotes doubled, line breaks inside quotes).
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The length is tested before the next character is looked at, so a quote at the very
            // end of the text closes the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                // Steps over the second quote of the pair, which would otherwise be taken for the
                // closing one.
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\n') {
            // A row is added only at its line break, so the last field of a line needs no comma
            // after it. An empty output gives no rows, as for a table without any.
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

QString copyOf(const QTemporaryDir& dir, const QString& name)
{
    const QString from = qEnvironmentVariable("BREVANDIA_TESTDATA") + "/access/" + name;
    const QString to = dir.filePath(name);
    // QFile::copy does not overwrite, so a second call for the same name keeps the copy already in
    // dir_, which is made from the same sample.
    QFile::copy(from, to);
    // The copy takes over the permissions of the original, so a read-only sample would otherwise
    // leave a read-only copy.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    return to;
}

// An empty result means that nothing was thrown. Exceptions of other types are not caught and fail
// the running test.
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

// The tests work on copies in dir_, which is removed with the test object.
class MdbReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tablesAndColumnKinds();
    void valuesEqualMdbExport_data();
    void valuesEqualMdbExport();
    void nullsAndEmptyTextsApart();
    void refusedFiles_data();
    void refusedFiles();

private:
    QTemporaryDir dir_;
};

void MdbReaderTest::initTestCase()
{
    SKIP_WITHOUT_ACCESS_SAMPLES();
    QVERIFY(QFile::exists(qEnvironmentVariable("BREVANDIA_TESTDATA") + "/access/testAccess2_2000.mdb"));
    // A missing mdb-export is a failure and not a skip: without it valuesEqualMdbExport has
    // nothing to compare with.
    QVERIFY2(!QStandardPaths::findExecutable("mdb-export").isEmpty(), "mdb-export (Debian mdbtools) is needed");
}

void MdbReaderTest::tablesAndColumnKinds()
{
    const MdbSource source(copyOf(dir_, "testAccess2_2000.mdb"));
    // The order counts, and the system tables of Access, such as MSysObjects, must not be in the
    // list. The extra parentheses keep the commas of the list from splitting the macro's
    // arguments.
    QCOMPARE(source.tables(), (QStringList{"Table1", "Table2"}));
    QStringList kinds;
    for (const SourceColumn& column : source.columns("Table1"))
        kinds << column.name + ':' + kindName(column.kind);
    // The kinds are compared by their Italian names. Short texts and both sorts of memo are all
    // "testo".
    QCOMPARE(kinds.mid(0, 8),
             (QStringList{"ID:numero intero", "ShortTextField:testo", "NumberField:numero intero",
                          "CurrencyField:valuta", "DateField:data/ora", "YesNoField:sì/no",
                          "PlainTextMemo:testo", "RichTextMemo:testo"}));
    // The tenth column. valuesEqualMdbExport leaves out columns of this kind.
    QCOMPARE(source.columns("Table1")[9].kind, ColumnKind::Binary);
    QCOMPARE(source.rowCount("Table1"), 2);
    const MdbSource queries(copyOf(dir_, "queryTestV2000.mdb"));
    QCOMPARE(queries.tables(), (QStringList{"Table1", "Table2", "Table3"}));
    // A table without rows is listed like the others and counts 0.
    QCOMPARE(queries.rowCount("Table3"), 0);
}

void MdbReaderTest::valuesEqualMdbExport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::newRow("types Table1") << "testAccess2_2000.mdb" << "Table1";
    QTest::newRow("types Table2") << "testAccess2_2000.mdb" << "Table2";
    QTest::newRow("queries Table1") << "queryTestV2000.mdb" << "Table1";
    // Table3 has no rows, so here the test comes down to both sides agreeing on none.
    QTest::newRow("queries Table3") << "queryTestV2000.mdb" << "Table3";
}

void MdbReaderTest::valuesEqualMdbExport()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    const QString path = copyOf(dir_, file);
    QProcess exporter;
    // The options bring the output to the reader's form: no header line, binary contents left out,
    // a visible mark for NULL, and dates always with a time, as in 2015-06-24 00:00:00.
    exporter.start("mdb-export", {"-H", "-b", "strip", "-0", "<NULL>", "-D", "%Y-%m-%d %H:%M:%S",
                                  "-T", "%Y-%m-%d %H:%M:%S", path, table});
    QVERIFY(exporter.waitForFinished(30000));
    const QList<QStringList> expected = parseCsv(QString::fromUtf8(exporter.readAllStandardOutput()));

    const MdbSource source(path);
    const QList<SourceColumn> columns = source.columns(table);
    QList<SourceRow> rows;
    source.readRows(table, [&](const SourceRow& row) { rows << row; });
    // The counts are compared before the loops, and the fields of each row inside them, because
    // expected is indexed with the reader's own row and column numbers.
    QCOMPARE(rows.size(), expected.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows[r].size(), expected[r].size());
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (columns[c].kind == ColumnKind::Binary)
                continue; // OLE objects are never imported
            const SourceValue& value = rows[r][c];
            const QString theirs = expected[r][c];
            // mdb-export prints an empty text as NULL; the reader keeps the two apart
            // (nullsAndEmptyTextsApart).
            const bool emptyText = columns[c].kind == ColumnKind::Text && !value.null && value.text.isEmpty();
            // Only an empty text is put on a level with NULL. An empty value of another kind stays
            // empty here and fails the comparison.
            const QString ours = value.null || emptyText ? QStringLiteral("<NULL>") : value.text;
            // Both values go in through a single arg call, so a %4 inside the first is not taken
            // for the place of the second.
            QVERIFY2(ours == theirs, qPrintable(QStringLiteral("%1 row %2: %3 vs %4")
                                                    .arg(columns[c].name).arg(r).arg(ours, theirs)));
        }
    }
}

void MdbReaderTest::nullsAndEmptyTextsApart()
{
    const MdbSource source(copyOf(dir_, "testAccess2_2000.mdb"));
    QList<SourceRow> rows;
    source.readRows("Table1", [&](const SourceRow& row) { rows << row; });
    QCOMPARE(rows.size(), 2);
    // The indexes follow the column order checked in tablesAndColumnKinds: 3 is the currency, 4
    // the date, 5 the yes/no field. A currency keeps four decimals, so zero reads 0.0000 further
    // down.
    QCOMPARE(rows[0][3].text, QStringLiteral("6.2300"));
    QCOMPARE(rows[0][4].text, QStringLiteral("2015-06-24 00:00:00"));
    QCOMPARE(rows[0][5].text, QStringLiteral("1"));
    // A text outside the Latin alphabet must come through whole.
    QCOMPARE(rows[1][1].text, QStringLiteral("普林斯顿大学"));
    QCOMPARE(rows[1][3].text, QStringLiteral("0.0000"));
    QVERIFY(rows[1][4].null);          // the null date
    QCOMPARE(rows[1][5].text, QStringLiteral("0"));
    QVERIFY(!rows[1][6].null);         // the empty memo is not null
    QCOMPARE(rows[1][6].text, QString(""));
}

void MdbReaderTest::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QFile sample(qEnvironmentVariable("BREVANDIA_TESTDATA") + "/access/testAccess2_2000.mdb");
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray jet4 = sample.readAll();

    QTest::newRow("text file") << QByteArray("RendID;Anno\n1;2024\n") << "non è un registro Access";
    QTest::newRow("empty file") << QByteArray() << "non è un registro Access";
    QByteArray ace = jet4;
    // The new name has 15 characters like the one it replaces at byte 4, so nothing after it moves
    // and the file differs from a sound one in its format name only.
    ace.replace(4, 15, "Standard ACE DB");
    QTest::newRow("accdb") << ace << ".accdb";
    // The first 96 bytes hold the format name and the start of the password field, but far less
    // than one page of 4096 bytes.
    QByteArray cut = jet4.left(0x60);
    QTest::newRow("cut short") << cut << "";
    // A password: the scrambled password field changed (first character of a Jet 4 password).
    QByteArray locked = jet4;
    // Jet 4 keeps two bytes for each character, so the two changes are two bytes apart. The
    // exclusive or alters the stored field without undoing its scrambling. refusedFiles then
    // checks that these two letters do not show up in the message.
    locked[0x42] = char(locked[0x42] ^ 'z');
    locked[0x44] = char(locked[0x44] ^ 'q');
    QTest::newRow("password") << locked << "protetto da una password";
}

void MdbReaderTest::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString path = dir_.filePath("prova.mdb");
    // The rows share one path, so the file of the row before is removed first.
    QFile::remove(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed before the reader opens the path, or part of the content could still be in the buffer
    // of the QFile.
    file.close();
    // The refusal may come from the constructor or from the first use of the source, so both stand
    // inside the call.
    const QString message = failureOf([&] { MdbSource source(path); source.tables(); });
    QVERIFY2(!message.isEmpty(), "the file was not refused");
    QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY(!message.contains("zq")); // never the password
}

QTEST_GUILESS_MAIN(MdbReaderTest)
#include "MdbReaderTest.moc"
