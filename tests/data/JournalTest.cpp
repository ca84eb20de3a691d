// The journal of every write: each insert, modify and delete of the register's tables written
// by the register's own triggers, its rows refused to change, its chain checked again in C++
// and found broken after a change by hand, and a register of an earlier version given the
// journal on opening. On the engine of the run.
#include "data/engine/Dialect.h"
#include "data/engine/JournalTables.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Sql.h"
#include "data/readers/ChangeHistory.h"
#include "data/register/JournalChain.h"
#include "data/tables/AssociationRecord.h"
#include "data/tables/CategoryTable.h"
#include "data/tables/ExpenseTable.h"
#include "data/tables/PeriodTable.h"
#include "data/tables/RiaDetailsTable.h"
#include "data/tables/RiaTable.h"
#include "platform/Failure.h"
#include "support/FailureOf.h"
#include "support/TestRegister.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace brevandia;
using test::failureOf;

namespace {

// Builds a volunteer's row on a RIA and a period that must already exist. The hours are text in
// hours and minutes, 08:00 to 14:00 being "06.00", and 4000 cents are 40,00. The accented locality
// puts text beyond ASCII into the journal, and so into what the chain hashes.
NewRiaDetail volunteer(qint64 ria, qint64 period, const QString& name)
{
    RiaHeader header;
    header.combo1 = QStringLiteral("Sala operativa");
    header.localita = QStringLiteral("Località Ù");
    return {ria, period, QDate(2026, 3, 5), QStringLiteral("12"), header,
            {name, "05/03/2026", "08:00", "05/03/2026", "14:00"}, "06.00", Amount::fromCents(4000)};
}

// What a case writes on, set up before it.
struct Written
{
    // Keys of the rows that init() adds, filled in again for every case because each case has a
    // register of its own.
    qint64 period = 0;
    qint64 ria = 0;
    qint64 detail = 0;
    qint64 item = 0;
    qint64 category = 0;
};

using Write = std::function<void(const QSqlDatabase&, const Written&)>;

} // namespace

// Lets a std::function be a column of a data table. The macro specialises a Qt template, so it
// stands outside the unnamed namespace and before the first use of the type in QTest::addColumn.
Q_DECLARE_METATYPE(Write)

class JournalTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    // Numbers the register files, so that each case gets a new one in the shared folder.
    int registers_ = 0;
    std::unique_ptr<test::TestRegister> register_;
    // Declared after register_, so it is destroyed before it: the connection must be gone before
    // the register it is open on. init() and cleanup() keep the same order by hand.
    std::unique_ptr<RegisterConnection> connection_;
    Written written_;

    // Usable between init() and cleanup(); the cases that reopen the register must not call it
    // between the reset and the new open().
    QSqlDatabase db() const { return connection_->database(); }

    // The mark a case takes before it writes. For an empty journal MAX gives null and COALESCE
    // turns it into 0, so that "ID > mark" then selects every row.
    qint64 lastId() const
    {
        return scalar(db(), QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM TabellaStorico"))
            .toLongLong();
    }
    // "Tabella Azione Chiave" of every journal row after `mark`.
    QStringList journalAfter(qint64 mark) const
    {
        // The order by ID is the order of writing. A null key becomes an empty text, which leaves
        // a blank at the end of the row's words, as in "Registro Ripristino ".
        QSqlQuery query = exec(db(), QStringLiteral("SELECT Tabella, Azione, Chiave FROM "
                                                    "TabellaStorico WHERE ID > ? ORDER BY ID"),
                               {mark});
        QStringList rows;
        while (query.next())
            rows << QStringLiteral("%1 %2 %3").arg(query.value(0).toString(),
                                                   query.value(1).toString(),
                                                   query.value(2).isNull()
                                                       ? QString()
                                                       : query.value(2).toString());
        return rows;
    }
    // Empty when the whole chain holds. Compared with QCOMPARE rather than tested as a bool, so
    // that a failing case prints the description of the break.
    QString sound() const
    {
        const std::optional<JournalBreak> broken = firstJournalBreak(db());
        return broken ? broken->description : QString();
    }
    // Removes the guard that refuses changes to journal rows, for the cases that must tamper with
    // them or drop the table. PostgreSQL has one trigger for both kinds of change, SQLite one for
    // modifying and one for deleting.
    void dropRefusingTriggers()
    {
        if (Dialect::isPostgres(db()))
            exec(db(), QStringLiteral("DROP TRIGGER StoricoRifiutato ON TabellaStorico"));
        else
            for (const char* trigger : {"StoricoNonModificato", "StoricoNonEliminato"})
                exec(db(), QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
    }

private slots:
    // Qt Test calls this before every data row, not just once per method, so what one row writes
    // or breaks is not seen by the next.
    void init()
    {
        connection_.reset();
        register_ = std::make_unique<test::TestRegister>(
            dir_.filePath(QStringLiteral("registro%1.sqlite").arg(++registers_)));
        connection_ = RegisterConnection::open(register_->address());
        // The order of these five writes matters. Later rows need the keys of earlier ones, and
        // aChangeByHandBreaksTheChain() addresses the journal by ID: 1 is the period, 2 the RIA, 3
        // the volunteer, 4 the category, 5 the item.
        written_.period = *PeriodTable::add(db(), {"2026", "1 Trimestre", "10/01/2026", "", "3"});
        written_.ria = RiaTable::add(db(), {{"2026", 1}, "12", "05/03/2026", "6"});
        written_.detail = RiaDetailsTable::add(db(), volunteer(written_.ria, written_.period,
                                                               QStringLiteral("ROSSI MARIO")));
        written_.category = addCategory(db(), {"CodiceA2", "Carburante", "1.200,00", ""});
        written_.item = ExpenseTable::add(db(), {"2026", QString::number(written_.period), "1",
                                                 "05/03/2026", "CodiceA2", "Carburante", "12,50",
                                                 "1.200,00", "", "3"});
    }
    // Also runs after a failed case. The connection goes first, then the register under it.
    void cleanup()
    {
        connection_.reset();
        register_.reset();
    }

    void everyWriteIsJournaled_data()
    {
        // This method runs before init(), when no row has a key yet. The writes are therefore
        // stored as functions and receive the connection and the keys when the case is run.
        QTest::addColumn<Write>("write");
        QTest::addColumn<QStringList>("expected"); // "Tabella Azione" of the rows written

        QTest::newRow("period added") << Write([](const QSqlDatabase& db, const Written&) {
            PeriodTable::add(db, {"2026", "2 Trimestre", "01/04/2026", "", "3"});
        }) << QStringList{"TabellaRend Inserimento"};
        QTest::newRow("period modified") << Write([](const QSqlDatabase& db, const Written& w) {
            PeriodTable::modify(db, w.period, {"2026", "1 Trimestre", "11/01/2026", "nuova", "0"});
        }) << QStringList{"TabellaRend Modifica"};
        QTest::newRow("RIA added") << Write([](const QSqlDatabase& db, const Written&) {
            RiaTable::add(db, {{"2026", 1}, "13", "06/03/2026", "2"});
        }) << QStringList{"TabellaRIA Inserimento"};
        QTest::newRow("RIA modified") << Write([](const QSqlDatabase& db, const Written& w) {
            RiaTable::modify(db, w.ria, {{"2026", 1}, "12", "05/03/2026", "8,5"});
        }) << QStringList{"TabellaRIA Modifica"};
        QTest::newRow("volunteer added") << Write([](const QSqlDatabase& db, const Written& w) {
            RiaDetailsTable::add(db, volunteer(w.ria, w.period, QStringLiteral("BIANCHI ÈVA")));
        }) << QStringList{"TabellaRIAdettagli Inserimento"};
        QTest::newRow("volunteer modified") << Write([](const QSqlDatabase& db, const Written& w) {
            // The row is read first so that its header can be handed back as it is. The new end,
            // 16:30 after a start at 08:00, goes with the new hours "08.30".
            const RiaDetailRow row = *RiaDetailsTable::readOne(db, w.detail);
            RiaDetailsTable::modify(db, w.ria, row.header, w.detail,
                                    {std::nullopt, {}, {}, {}, "16:30", "08.30",
                                     Amount::fromCents(4000)});
        }) << QStringList{"TabellaRIAdettagli Modifica"};
        QTest::newRow("volunteer deleted") << Write([](const QSqlDatabase& db, const Written& w) {
            RiaDetailsTable::remove(db, w.detail);
        }) << QStringList{"TabellaRIAdettagli Eliminazione"};
        QTest::newRow("item added") << Write([](const QSqlDatabase& db, const Written& w) {
            ExpenseTable::add(db, {"2026", QString::number(w.period), "1", "06/03/2026", "CodiceA2",
                                   "Carburante", "1.234,50", "1.200,00", "", "3"});
        }) << QStringList{"TabellaSpese Inserimento"};
        QTest::newRow("item modified") << Write([](const QSqlDatabase& db, const Written& w) {
            ExpenseTable::modify(db, w.item, {"2026", QString::number(w.period), "1", "05/03/2026",
                                              "CodiceA2", "Carburante", "13,50", "1.200,00", "", "3"});
        }) << QStringList{"TabellaSpese Modifica"};
        QTest::newRow("item deleted") << Write([](const QSqlDatabase& db, const Written& w) {
            ExpenseTable::remove(db, w.item);
        }) << QStringList{"TabellaSpese Eliminazione"};
        QTest::newRow("category added") << Write([](const QSqlDatabase& db, const Written&) {
            addCategory(db, {"CodiceB1", "Telefono", "300,00", ""});
        }) << QStringList{"TabellaCategoriaSpesa Inserimento"};
        QTest::newRow("category modified") << Write([](const QSqlDatabase& db, const Written& w) {
            modifyCategory(db, w.category, {"CodiceA2", "Carburante", "1.300,00", "più"});
        }) << QStringList{"TabellaCategoriaSpesa Modifica"};
        QTest::newRow("category deleted by hand") << Write([](const QSqlDatabase& db, const Written& w) {
            // Plain SQL, without going through the functions of the table: the row must be
            // journaled all the same, since the triggers sit in the database.
            exec(db, QStringLiteral("DELETE FROM TabellaCategoriaSpesa WHERE ID = ?"), {w.category});
        }) << QStringList{"TabellaCategoriaSpesa Eliminazione"};
        QTest::newRow("association saved") << Write([](const QSqlDatabase& db, const Written&) {
            // A new register already holds the association's record, so saving it is recorded as a
            // modification and not as an insertion.
            AssociationRecord record = *loadAssociationRecord(db);
            record.RagioneSociale = QStringLiteral("Protezione Civile Ù");
            saveAssociationRecord(db, record);
        }) << QStringList{"TabellaAssociazione Modifica"};
        // The period goes with its RIA, its volunteer and its item, each on record.
        QTest::newRow("period deleted") << Write([](const QSqlDatabase& db, const Written& w) {
            PeriodTable::remove(db, w.period);
        }) << QStringList{"TabellaRIAdettagli Eliminazione", "TabellaRIA Eliminazione",
                          "TabellaSpese Eliminazione", "TabellaRend Eliminazione"};
        // A write that changes no value has nothing to record.
        QTest::newRow("RIA saved unchanged") << Write([](const QSqlDatabase& db, const Written& w) {
            // The UPDATE does match a row, but sets the column to the value it has.
            exec(db, QStringLiteral("UPDATE TabellaRIA SET NumRIA = NumRIA WHERE IDria = ?"), {w.ria});
        }) << QStringList{};
    }
    void everyWriteIsJournaled()
    {
        QFETCH(Write, write);
        QFETCH(QStringList, expected);
        // Taken after init(), so that the five rows of the setup are left out of the comparison.
        const qint64 mark = lastId();
        write(db(), written_);
        QStringList found = journalAfter(mark);
        // Drops the key, which the table of cases does not list: "TabellaRend Modifica 1" becomes
        // "TabellaRend Modifica".
        for (QString& row : found)
            row = row.section(QChar(' '), 0, 1);
        // The period's rows go in whatever order its delete takes them.
        if (QByteArray(QTest::currentDataTag()) == "period deleted") {
            // Both lists are sorted, so the case still checks which rows were written and how
            // many, but not their order.
            found.sort();
            expected.sort();
        }
        QCOMPARE(found, expected);
        // After every kind of write the chain must still verify when it is calculated again here,
        // which shows that the triggers and the C++ code hash a row alike.
        QCOMPARE(sound(), QString());
    }

    // A journal row holds who wrote, when, and the values before and after.
    void aRowHoldsTheValuesBeforeAndAfter()
    {
        // The RIA was added with 6 hours in init(); the one change made here is from 6 to 8,5, so
        // a single row is expected after the mark.
        const qint64 mark = lastId();
        RiaTable::modify(db(), written_.ria, {{"2026", 1}, "12", "05/03/2026", "8,5"});
        QSqlQuery row = exec(db(), QStringLiteral("SELECT Computer, Utente, Chiave, Prima, Dopo, "
                                                  "Quando, Anno, TrimID, IDria FROM "
                                                  "TabellaStorico WHERE ID > ?"),
                             {mark});
        QVERIFY(row.next());
        // Computer and user are compared with what the program itself reports for this machine,
        // since a trigger cannot find them out alone and takes them from the session.
        QCOMPARE(row.value(0).toString(), JournalTables::computerName());
        QCOMPARE(row.value(1).toString(), JournalTables::systemUser());
        QCOMPARE(row.value(2).toLongLong(), written_.ria);
        const QJsonObject before = QJsonDocument::fromJson(row.value(3).toString().toUtf8()).object();
        const QJsonObject after = QJsonDocument::fromJson(row.value(4).toString().toUtf8()).object();
        // The hours typed as "8,5" are stored as the number 8.5, while the RIA's number "12" stays
        // text.
        QCOMPARE(before.value("TotOreRIA").toDouble(), 6.0);
        QCOMPARE(after.value("TotOreRIA").toDouble(), 8.5);
        QCOMPARE(after.value("NumRIA").toString(), QStringLiteral("12"));
        // The time is ISO text with milliseconds and must be marked as UTC; without the mark it
        // would be read as local time. The 60 seconds leave room for a slow run.
        const QDateTime when = QDateTime::fromString(row.value(5).toString(), Qt::ISODateWithMs);
        QVERIFY(when.isValid());
        QCOMPARE(when.timeSpec(), Qt::UTC);
        QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTimeUtc())) < 60);
        // Year, period and RIA are columns of the journal row beside its JSON values; they are
        // what places a change under its period and its RIA.
        QCOMPARE(row.value(6).toString(), QStringLiteral("2026"));
        QCOMPARE(row.value(7).toInt(), 1);
        QCOMPARE(row.value(8).toLongLong(), written_.ria);
    }

    void journalRowsCannotBeChanged_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("modify") << "UPDATE TabellaStorico SET Dopo = '{}' WHERE ID = 1";
        QTest::newRow("delete") << "DELETE FROM TabellaStorico WHERE ID = 1";
        QTest::newRow("delete all") << "DELETE FROM TabellaStorico";
    }
    void journalRowsCannotBeChanged()
    {
        QFETCH(QString, sql);
        const qint64 rows = journalRowCount(db());
        QVERIFY(rows > 0);
        // exec() throws a Failure, and its description must hold the words of the refusing
        // trigger. Row 1 exists because init() has written, so the two statements on ID 1 do reach
        // a row.
        QVERIFY(failureOf([&] { exec(db(), sql); }).contains("non si può cambiare"));
        QCOMPARE(journalRowCount(db()), rows);
        QCOMPARE(sound(), QString());
    }

    void aChangeByHandBreaksTheChain_data()
    {
        QTest::addColumn<QString>("sql");
        // The ID of the row at which the break must be reported, not always that of the row that
        // was touched.
        QTest::addColumn<qint64>("broken");
        QTest::addColumn<QString>("says");
        // Row 3 is the volunteer's, so its values hold the surname that is replaced. The hash on
        // file was made from the old text.
        QTest::newRow("value after") << "UPDATE TabellaStorico SET Dopo = REPLACE(Dopo, 'ROSSI', "
                                        "'VERDI') WHERE ID = 3"
                                     << qint64(3) << "non è più come è stata scritta";
        QTest::newRow("computer") << "UPDATE TabellaStorico SET Computer = 'altro' WHERE ID = 2"
                                  << qint64(2) << "non è più come è stata scritta";
        // Overwriting the stored hash itself must be reported at row 4, where it was done, and not
        // at row 5, which follows it.
        QTest::newRow("hash written again")
            << "UPDATE TabellaStorico SET Hash = HashPrecedente WHERE ID = 4" << qint64(4)
            << "non è più come è stata scritta";
        // Row 2 is no longer there to be named, so the break is reported at row 3, whose previous
        // hash belongs to a row that is missing.
        QTest::newRow("row removed") << "DELETE FROM TabellaStorico WHERE ID = 2" << qint64(3)
                                     << "Mancano righe";
        // Rows 2 and 3 are the RIA's and its volunteer's: moved, the window would not show them.
        QTest::newRow("moved to another period")
            << "UPDATE TabellaStorico SET TrimID = 4 WHERE ID = 2" << qint64(2)
            << "spostata sotto un altro periodo";
        QTest::newRow("moved to another RIA")
            << "UPDATE TabellaStorico SET IDria = 999 WHERE ID = 3" << qint64(3)
            << "spostata sotto un altro periodo o un'altra RIA";
    }
    void aChangeByHandBreaksTheChain()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, broken);
        QFETCH(QString, says);
        // The chain must hold before the change, or the break found below could have another
        // cause.
        QCOMPARE(sound(), QString());
        // With the triggers in place the statement would be refused, as
        // journalRowsCannotBeChanged() shows.
        dropRefusingTriggers();
        exec(db(), sql);
        const std::optional<JournalBreak> found = firstJournalBreak(db());
        // Must come before the two lines that read the result: a failed QVERIFY returns, so an
        // empty optional is not dereferenced.
        QVERIFY(found);
        QCOMPARE(found->id, broken);
        QVERIFY2(found->description.contains(says), qPrintable(found->description));
    }

    // Rows on record before the upgrade are not written into the journal: it starts with the
    // first write after it.
    void anEarlierRegisterGetsTheJournalOnOpening()
    {
        {
            // Takes the register back to version 4, which had no journal. The triggers that write
            // the journal go before its table, since any write they still followed would look for
            // a table that is gone. The version number goes down in the same transaction, and it
            // is what makes open() upgrade the register.
            Transaction earlier(db());
            JournalTables::dropJournaling(db());
            dropRefusingTriggers();
            exec(db(), QStringLiteral("DROP TABLE TabellaStorico"));
            Dialect::setSchemaVersion(db(), 4);
            earlier.commit();
        }
        // Written while there are no triggers, so it must not show up in the journal after the
        // upgrade.
        RiaTable::add(db(), {{"2026", 1}, "14", "07/03/2026", "3"});
        connection_.reset();
        // The upgrade happens inside open(), so the register has to be closed and opened again.
        connection_ = RegisterConnection::open(register_->address());
        QCOMPARE(Dialect::schemaVersion(db()), kSchemaVersion);
        // Neither the rows of init() nor RIA 14 are in the new journal.
        QCOMPARE(journalRowCount(db()), qint64(0));
        RiaTable::modify(db(), written_.ria, {{"2026", 1}, "12", "05/03/2026", "7"});
        // With 0 as the mark this is the whole journal: exactly one row, for the modification made
        // after the upgrade.
        QCOMPARE(journalAfter(0), QStringList{QStringLiteral("TabellaRIA Modifica %1").arg(written_.ria)});
        QCOMPARE(sound(), QString());
        // The upgrade must also put back the triggers that refuse changes, which were dropped
        // above.
        QVERIFY(failureOf([&] { exec(db(), "DELETE FROM TabellaStorico"); }).contains("non si può"));
    }

    // A SQLite register of version 8, whose triggers each wrote the whole journal row, gets the
    // triggers of this version on opening: the rows they write are those the earlier ones
    // wrote, and the chain goes on across the two.
    void anEarlierJournalGoesOnWithTheTriggersOfThisVersion()
    {
        if (Dialect::isPostgres(db()))
            QSKIP("a server register's triggers are the same functions in both versions");
        // The path of a file with the triggers of version 8, defined by the build. Its statements
        // are separated by a line reading "-- fine".
        QFile earlierTriggers(QStringLiteral(JOURNAL_TRIGGERS_V8));
        QVERIFY(earlierTriggers.open(QIODevice::ReadOnly));
        const QStringList statements =
            QString::fromUtf8(earlierTriggers.readAll()).split(QStringLiteral("\n-- fine\n"));
        {
            Transaction earlier(db());
            JournalTables::dropJournaling(db());
            // Pieces without a CREATE TRIGGER are passed over, and whatever stands before those
            // words in a piece is cut off, so exec() receives one bare statement.
            for (const QString& statement : statements)
                if (statement.contains(QStringLiteral("CREATE TRIGGER")))
                    exec(db(), statement.mid(statement.indexOf(QStringLiteral("CREATE TRIGGER"))));
            // Marks the register as version 8, so that the next open() replaces the triggers just
            // installed.
            Dialect::setSchemaVersion(db(), 8);
            earlier.commit();
        }
        const qint64 mark = lastId();
        // The same series of writes for both sets of triggers: a RIA added, modified, given a
        // volunteer and deleted. Apart from the RIA's number and the new keys the two runs are
        // alike, which makes their journal rows comparable.
        const auto writeEach = [this](const QString& number) {
            const qint64 ria = RiaTable::add(db(), {{"2026", 1}, number, "06/03/2026", "4"});
            RiaTable::modify(db(), ria, {{"2026", 1}, number, "06/03/2026", "5"});
            RiaDetailsTable::add(db(),
                                 volunteer(ria, written_.period, QStringLiteral("BIANCHI ANNA")));
            exec(db(), QStringLiteral("DELETE FROM TabellaRIA WHERE IDria = ?"), {ria});
        };
        writeEach(QStringLiteral("20"));
        connection_.reset();
        connection_ = RegisterConnection::open(register_->address());
        QCOMPARE(Dialect::schemaVersion(db()), kSchemaVersion);
        // After the upgrade a single trigger may insert into the journal table. If the triggers of
        // version 8 were still there, several would be counted, and a write could be recorded
        // twice.
        QCOMPARE(
            scalar(db(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                        "'trigger' AND sql LIKE '%INSERT INTO TabellaStorico%'"))
                .toInt(),
            1);
        writeEach(QStringLiteral("21"));
        // Each write's row as the earlier triggers wrote it and as these write it: the same
        // columns, of the same kinds, but for the keys and numbers that differ between the two.
        QSqlQuery rows =
            exec(db(),
                 QStringLiteral("SELECT Tabella, Azione, typeof(Chiave), Anno, TrimID, "
                                "typeof(IDria), (SELECT group_concat(key || ' ' || type) FROM "
                                "json_each(Prima)), (SELECT group_concat(key || ' ' || type) "
                                "FROM json_each(Dopo)) FROM TabellaStorico WHERE ID > ? "
                                "ORDER BY ID"),
                 {mark});
        // One text for each journal row. Keys are compared by type and the JSON values by field
        // name and type, in their order, because the values themselves differ between the two
        // runs.
        QStringList written;
        while (rows.next()) {
            QStringList columns;
            for (int i = 0; i < 8; ++i)
                columns << rows.value(i).toString();
            written << columns.join(QChar('|'));
        }
        // Both runs must have written the same number of rows, so the list can be cut in the
        // middle: the first half comes from the earlier triggers, the second from the present
        // ones. Each run makes at least four writes, hence the least of 8.
        QCOMPARE(written.size() % 2, 0);
        QVERIFY(written.size() >= 8);
        QCOMPARE(written.mid(written.size() / 2), written.mid(0, written.size() / 2));
        // The chain is checked across the change of triggers: the first row of the second run must
        // carry on from the last hash of the first.
        QCOMPARE(sound(), QString());
    }

    // The words of a journal row, as the history window and the journal command show them.
    void changesInWords_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("words");
        // A volunteer's values as the journal keeps them: hours as text, the refund in cents, the
        // date in ISO form. The first row changes them by replacing text, and the "volunteer
        // added" row uses them whole.
        const QString volunteer = R"({"NumeroRIA":"12/2026","CognomeNome":"ROSSI MARIO",)"
                                  R"("TotaleOre":"06.00","Rimborso":4000,"DataAgg":"2026-03-05"})";
        // The date is the same before and after, so it is not in the words. The refund goes from
        // 4000 to 123450 cents, shown as 40,00 and 1.234,50.
        QTest::newRow("hours of a volunteer")
            << "TabellaRIAdettagli" << "Modifica" << volunteer
            << QString(volunteer).replace("06.00", "08.30").replace("4000", "123450")
            << "RIA 12/2026, ROSSI MARIO: ore 6,00 → 8,30; rimborso 40,00 → 1.234,50";
        // One text has blanks round its colons and the other has not, so the two must be parsed
        // and compared field by field, not as strings.
        QTest::newRow("RIA hours, same as the engines write them")
            << "TabellaRIA" << "Modifica"
            << R"({"NumRIA":"12/2026","TotOreRIA":6.0,"DataRIA":"2026-03-05"})"
            << R"({"NumRIA" : "12/2026", "TotOreRIA" : 8.5, "DataRIA" : "2026-03-06"})"
            << "RIA 12/2026: data 05/03/2026 → 06/03/2026; ore 6,00 → 8,50";
        // For a deleted row the values before are listed. The empty "PezzeGiustSpese" and the null
        // "Mesi" are left out.
        QTest::newRow("item deleted")
            << "TabellaSpese" << "Eliminazione"
            << R"({"DescrizioneCategoria":"Carburante","Data":"2026-03-05","ImportoSpesa":1250,)"
               R"("CodiceCategoria":"CodiceA2","PezzeGiustSpese":"","Mesi":null})"
            << "" << "Voce di spesa eliminata: categoria Carburante, data 05/03/2026, importo 12,50, "
                     "codice CodiceA2";
        // The volunteer's name comes first although the JSON begins with the RIA's number: the
        // order of the words does not follow that of the fields.
        QTest::newRow("volunteer added")
            << "TabellaRIAdettagli" << "Inserimento" << "" << volunteer
            << "Volontario aggiunto alla RIA 12/2026: volontario ROSSI MARIO, ore 6,00, rimborso "
               "40,00, numero RIA 12/2026, data 05/03/2026";
        // Field names beyond ASCII read as written, not as their UTF-8 bytes.
        QTest::newRow("locality of a volunteer's row")
            << "TabellaRIAdettagli" << "Modifica"
            << R"({"NumeroRIA":"3","CognomeNome":"Russo Giulia","Localita":"Valdisole"})"
            << R"({"NumeroRIA":"3","CognomeNome":"Russo Giulia","Localita":"Cantù"})"
            << "RIA 3, Russo Giulia: località Valdisole → Cantù";
        // In a modification a null is written as "(vuoto)", whereas an added or deleted row leaves
        // such a field out.
        QTest::newRow("a row linked to the register of volunteers")
            << "TabellaRIAdettagli" << "Modifica"
            << R"({"NumeroRIA":"3","CognomeNome":"Russo Giulia","IDvolontario":null})"
            << R"({"NumeroRIA":"3","CognomeNome":"Russo Giulia","IDvolontario":5})"
            << "RIA 3, Russo Giulia: n. nel registro dei volontari (vuoto) → 5";
        QTest::newRow("an end of service")
            << "TabellaVolontari" << "Inserimento" << ""
            << R"({"Tipo":"Cessazione","Cognome":"Ferrari","Nome":"Paolo","DataFine":"2026-10-31"})"
            << "Voce del registro dei volontari aggiunta: tipo Cessazione, cognome Ferrari, nome "
               "Paolo, fine servizio 31/10/2026";
        QTest::newRow("a text emptied")
            << "TabellaAssociazione" << "Modifica" << R"({"Note":"da rivedere"})"
            << R"({"Note":""})" << "Dati dell'associazione: note da rivedere → (vuoto)";
        // A row edited by hand may hold any JSON number: one beyond what the register holds
        // is shown short, never as hundreds of digits (nor cast out of a 64-bit range).
        QTest::newRow("huge RIA hours")
            << "TabellaRIA" << "Modifica" << R"({"NumRIA":"12/2026","TotOreRIA":6.0})"
            << R"({"NumRIA":"12/2026","TotOreRIA":1e300})" << "RIA 12/2026: ore 6,00 → 1E+300";
        // 123456.5 is still written in full, with separators. The row has no RIA number or name,
        // so their places in the sentence stay empty.
        QTest::newRow("km in full below the huge")
            << "TabellaRIAdettagli" << "Modifica" << R"({"KmTotali":120})"
            << R"({"KmTotali":123456.5})" << "RIA , : km totali 120,00 → 123.456,50";
        QTest::newRow("huge volunteer hours")
            << "TabellaRIAdettagli" << "Modifica" << R"({"TotaleOre":"06.00"})"
            << R"({"TotaleOre":-1e20})" << "RIA , : ore 6,00 → -1E+20";
        // Amounts are in cents, so 1e30 becomes 1E+28 once divided by 100.
        QTest::newRow("huge amount")
            << "TabellaSpese" << "Modifica" << R"({"ImportoSpesa":1250})"
            << R"({"ImportoSpesa":1e30})" << "Voce di spesa  del : importo 12,50 → 1E+28";
        // A number where text is expected is shown as a number: the huge one short, 12 without
        // decimals.
        QTest::newRow("huge number in a text")
            << "TabellaAssociazione" << "Modifica" << R"({"Note":1e300})" << R"({"Note":12})"
            << "Dati dell'associazione: note 1E+300 → 12";
        // "Registro" is not a table: a restore uses the same columns, with the register set aside
        // as the value before and the copy restored as the value after.
        QTest::newRow("restore")
            << "Registro" << "Ripristino" << R"({"Conservato":"/r/prima.sqlite"})"
            << R"({"Copia":"/k/copia.sqlite"})"
            << "Registro ripristinato dalla copia /k/copia.sqlite (il registro di prima è "
               "conservato in /r/prima.sqlite)";
    }
    void changesInWords()
    {
        QFETCH(QString, table);
        QFETCH(QString, action);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, words);
        QCOMPARE(ChangeHistory::describe(table, action, before, after), words);
    }

    // A period's changes hold its RIAs' volunteers, not another period's; a RIA's its own;
    // newest first.
    void changesOfAPeriodARiaAndDays()
    {
        // A second period with its own RIA and volunteer, whose changes must stay out of the list
        // of the first period.
        const std::optional<qint64> other =
            PeriodTable::add(db(), {"2026", "2 Trimestre", "01/04/2026", "", "3"});
        const qint64 otherRia = RiaTable::add(db(), {{"2026", 2}, "40/2026", "02/04/2026", "2"});
        RiaDetailsTable::add(db(), volunteer(otherRia, *other, QStringLiteral("VERDI ANNA")));
        RiaTable::modify(db(), written_.ria, {{"2026", 1}, "12", "05/03/2026", "8,5"});

        // Keeps what stands before the colon in each line, so "RIA 12: ore ..." becomes "RIA 12"
        // and the values do not matter here.
        QStringList period;
        for (const ChangeLine& line : ChangeHistory::forPeriod(db(), "2026", 1))
            period << line.text.section(QChar(':'), 0, 0);
        // Newest first: the modification just made, then the rows of init() from last to first.
        // The category was written between the volunteer and the item but is missing, since it
        // belongs to no period.
        QCOMPARE(period, (QStringList{"RIA 12", "Voce di spesa aggiunta", "Volontario aggiunto alla RIA 12",
                                      "RIA aggiunta", "Periodo aggiunto"}));
        // Two changes belong to this RIA, its own insertion and its volunteer's; the volunteer
        // came later and so is first.
        const QList<ChangeLine> ria = ChangeHistory::forRia(db(), otherRia);
        QCOMPARE(ria.size(), 2);
        QVERIFY(ria[0].text.contains("VERDI ANNA"));
        QCOMPARE(ria[0].computer, JournalTables::computerName());
        QVERIFY(qAbs(ria[0].when.secsTo(QDateTime::currentDateTime())) < 60);

        const QDate today = QDate::currentDate();
        // Both ends count, so a range of today alone holds every row of the register just made. An
        // end left as nullopt is open, and the last call shows that the fourth argument limits the
        // number of lines.
        QCOMPARE(ChangeHistory::between(db(), today, today).size(), int(journalRowCount(db())));
        QCOMPARE(ChangeHistory::between(db(), std::nullopt, today.addDays(-1)).size(), 0);
        QCOMPARE(ChangeHistory::between(db(), today.addDays(1), std::nullopt).size(), 0);
        QCOMPARE(ChangeHistory::between(db(), std::nullopt, std::nullopt, 3).size(), 3);
    }

    // A restore's row, written by the program rather than a trigger, continues the chain.
    void aRowWrittenByTheProgramContinuesTheChain()
    {
        {
            // The row is appended in a transaction of its own, committed before the next write. It
            // has a null key and no values before.
            Transaction transaction(db());
            JournalTables::append(db(), QStringLiteral("Registro"), QVariant(),
                                  QStringLiteral("Ripristino"), QString(),
                                  QStringLiteral("{\"Copia\":\"copia.sqlite\"}"));
            transaction.commit();
        }
        // This row is written by a trigger, which must take as its previous hash the one that
        // append() has just stored.
        RiaTable::modify(db(), written_.ria, {{"2026", 1}, "12", "05/03/2026", "7"});
        // Two rows were added, so a mark two below the last ID selects exactly them.
        const QStringList last = journalAfter(lastId() - 2);
        QCOMPARE(last, (QStringList{"Registro Ripristino ",
                                    QStringLiteral("TabellaRIA Modifica %1").arg(written_.ria)}));
        QCOMPARE(sound(), QString());
    }
};

QTEST_GUILESS_MAIN(JournalTest)
#include "JournalTest.moc"
