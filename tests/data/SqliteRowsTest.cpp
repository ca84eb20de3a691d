// Rows read straight from SQLite must read as the same rows through Qt's driver: every kind of
// value a register may hold, read each way a cell reads it, and the same failures.
#include "data/engine/DatabaseFailure.h"
#include "data/engine/Sql.h"
#include "data/engine/SqliteRows.h"
#include "support/FailureOf.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace brevandia;
using test::failureOf;

namespace {

// NaN never equals itself, so two of them are accepted explicitly. Other values are compared
// exactly, because QCOMPARE allows doubles a small tolerance that would hide a difference in the
// last digits.
bool sameDouble(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

} // namespace

// One connection serves the whole class, and both readers run the same statement on it, so any
// difference comes from the reading and not from the data. Qt's result is the reference each time.
class SqliteRowsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString name_ = QStringLiteral("sqlite-rows");

    // Looks the connection up by name at each call instead of keeping a handle in a member, which
    // would still be in use when cleanupTestCase removes the connection.
    QSqlDatabase db() const { return QSqlDatabase::database(name_); }

private slots:
    void initTestCase()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(dir_.filePath(QStringLiteral("valori.sqlite")));
        QVERIFY(db.open());
        // X has no declared type, so SQLite converts nothing on storing: '12.5' stays text and 42
        // stays an integer.
        exec(db, QStringLiteral("CREATE TABLE V (ID INTEGER PRIMARY KEY, X)"));
    }

    void cleanupTestCase()
    {
        // The handle is a temporary, gone before removeDatabase runs on the next line.
        QSqlDatabase::database(name_).close();
        QSqlDatabase::removeDatabase(name_);
    }

    // Each value stored as SQLite keeps it (the SQL literal), read both ways.
    void valuesReadAsQtReadsThem_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("null") << "NULL";
        QTest::newRow("integer") << "42";
        // This is -(2^53 + 1), which a double cannot hold: read through one, it would come back
        // ending in 992.
        QTest::newRow("negative integer") << "-9007199254740993";
        QTest::newRow("real") << "6.5";
        // The sum is 0.30000000000000004, so a text form with too few digits would differ.
        QTest::newRow("real with a long tail") << "0.1 + 0.2";
        QTest::newRow("large real") << "1e15";
        QTest::newRow("empty text") << "''";
        QTest::newRow("number as text") << "'12.5'";
        QTest::newRow("integer as text") << "' 12'";
        QTest::newRow("date as text") << "'2025-03-31'";
        QTest::newRow("accented text") << "'CANTÙ Nicolò'";
        // Lies beyond the 16-bit range and takes two QChars in a QString.
        QTest::newRow("four-byte character") << "'𝄞 chiave'";
        QTest::newRow("noncharacters") << "char(65534, 65535, 65533)";
        // Between A and B stand three bytes that would encode a surrogate, which valid UTF-8
        // forbids. This row and the next three check that damaged text is repaired exactly as Qt
        // repairs it.
        QTest::newRow("lone surrogate bytes") << "CAST(x'41EDA08042' AS TEXT)";
        QTest::newRow("stray continuation byte") << "CAST(x'4180BF42' AS TEXT)";
        QTest::newRow("overlong encoding") << "CAST(x'C080' AS TEXT)";
        QTest::newRow("cut-off sequence") << "CAST(x'41E282' AS TEXT)";
        // Starts with a zero byte, which must not be taken for the end of the value.
        QTest::newRow("blob") << "x'00FF10'";
    }

    void valuesReadAsQtReadsThem()
    {
        QFETCH(QString, stored);
        // Leaves the table with a single row. The literal is pasted into the statement because
        // entries such as char(...) and CAST are expressions; bound, they would be stored as plain
        // text.
        exec(db(), QStringLiteral("DELETE FROM V"));
        exec(db(), QStringLiteral("INSERT INTO V (ID, X) VALUES (1, %1)").arg(stored));
        const QString select = QStringLiteral("SELECT X FROM V WHERE ID = ?");
        QSqlQuery query = exec(db(), select, {1});
        QVERIFY(query.next());
        const QVariant qt = query.value(0);
        SqliteRows rows(db(), select, {1});
        QVERIFY(rows.next());
        const SqliteRows::Value ours = rows.value(0);
        QCOMPARE(ours.isNull(), qt.isNull());
        QCOMPARE(ours.toString(), qt.toString());
        QCOMPARE(ours.toLongLong(), qt.toLongLong());
        QVERIFY2(sameDouble(ours.toDouble(), qt.toDouble()),
                 qPrintable(QStringLiteral("%1 vs %2").arg(ours.toDouble()).arg(qt.toDouble())));
        QCOMPARE(ours.variant(), qt);
        // After the only row, next() must report the end.
        QVERIFY(!rows.next());
    }

    // The values bound for the placeholders are stored as Qt's driver binds them.
    void boundValuesAsQtBindsThem_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("int") << QVariant(3);
        QTest::newRow("long long") << QVariant(qint64(1) << 40);
        QTest::newRow("unsigned long long") << QVariant(quint64(1) << 50);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("double") << QVariant(2.25);
        QTest::newRow("text") << QVariant(QStringLiteral("2025"));
        QTest::newRow("accented text") << QVariant(QStringLiteral("Località"));
        // The explicit length keeps both bytes; without it the array would end at the leading
        // zero.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01", 2));
        QTest::newRow("date") << QVariant(QDate(2025, 3, 31));
    }

    void boundValuesAsQtBindsThem()
    {
        QFETCH(QVariant, value);
        // typeof tells the storage class and quote the exact value, so the text 2025 and the
        // number 2025 cannot be confused. The value is bound twice, once for each placeholder.
        const QString select = QStringLiteral("SELECT typeof(?), quote(?)");
        QSqlQuery query = exec(db(), select, {value, value});
        QVERIFY(query.next());
        SqliteRows rows(db(), select, {value, value});
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), query.value(0).toString());
        QCOMPARE(rows.value(1).toString(), query.value(1).toString());
    }

    // A statement SQLite refuses fails as exec() fails, with the same words.
    void failuresReadAsExecFailures_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("missing table") << "SELECT * FROM Nessuna";
        QTest::newRow("syntax") << "SELEC 1";
        // The lowest 64-bit integer has no positive counterpart, so abs overflows when the row is
        // computed: the statement is well formed and fails only on running.
        QTest::newRow("failing at a row") << "SELECT abs(-9223372036854775807 - 1)";
    }

    void failuresReadAsExecFailures()
    {
        QFETCH(QString, sql);
        const QString qt = failureOf([&] {
            QSqlQuery query = exec(db(), sql);
            while (query.next()) {
            }
            // QSqlQuery::next() returns false both at the end and on an error, so the error has to
            // be looked for and raised by hand. SqliteRows is expected to throw by itself.
            if (query.lastError().isValid())
                failStatement(db(), query.lastError());
        });
        const QString ours = failureOf([&] {
            SqliteRows rows(db(), sql);
            while (rows.next()) {
            }
        });
        // Two readers that both failed to fail would compare equal, so a message is required
        // first.
        QVERIFY(!ours.isEmpty());
        QCOMPARE(ours, qt);
    }
};

QTEST_GUILESS_MAIN(SqliteRowsTest)
#include "SqliteRowsTest.moc"
