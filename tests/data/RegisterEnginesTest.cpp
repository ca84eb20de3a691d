// The register's queries on the engine of the run (SQLite, or PostgreSQL in the _pg run): each
// table's routines, the refusal of writes over rows that another computer changed, and how a
// server register is reached and what is said when it is not.
#include "data/tables/AssociationRecord.h"
#include "data/tables/CategoryTable.h"
#include "data/engine/DatabaseFailure.h"
#include "data/tables/ExpenseTable.h"
#include "data/tables/PeriodTable.h"
#include "data/register/RegisterCheck.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/readers/ReportDataSource.h"
#include "data/tables/RiaDetailsTable.h"
#include "data/tables/RiaTable.h"
#include "data/engine/Sql.h"
#include "data/readers/StatementData.h"
#include "data/readers/SummaryTables.h"
#include "platform/Failure.h"
#include "support/FailureOf.h"
#include "support/TestRegister.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace brevandia;
using test::failureOf;

namespace {

// The fields are year, label, update date, description and months. The period's number is not
// among them: it comes from the label, so this is number 1 of 2026, the key under which the tests
// below file their RIAs.
const PeriodInput kFirstQuarter{"2026", "1 Trimestre", "10/01/2026", "Gen. / Mar. 2026", "3"};

// One test's register with this computer's own connection to it. other() opens the same address
// again, so each connection can read what the other stored. The caller owns that second
// connection.
struct Register
{
    explicit Register(const QString& path) : held(path), connection(RegisterConnection::open(held.address())) {}
    QSqlDatabase db() const { return connection->database(); }
    // A second computer on the same register.
    std::unique_ptr<RegisterConnection> other() const { return RegisterConnection::open(held.address()); }

    // Must stay declared before connection: members are built in this order, and connection opens
    // held.address(). They are destroyed in reverse, so the connection is gone before the register
    // under it.
    test::TestRegister held;
    std::unique_ptr<RegisterConnection> connection;
};

// PeriodTable::add gives no id when the year and number are already taken. That becomes a Failure
// here, so a test stops at once rather than going on without a period.
qint64 addPeriod(const QSqlDatabase& db, const PeriodInput& input = kFirstQuarter)
{
    const std::optional<qint64> id = PeriodTable::add(db, input);
    if (!id)
        throw Failure(QStringLiteral("period not added"));
    return *id;
}

// ria and period are the ids of the rows it is filed under. The hours fit the times, 08:00 to
// 14:30 being 06.30, and the accented place name puts each engine's text encoding to use.
NewRiaDetail volunteer(qint64 ria, qint64 period, const QString& name, qint64 cents)
{
    RiaHeader header;
    header.combo1 = QStringLiteral("Sala operativa");
    header.localita = QStringLiteral("Località Ù");
    header.kmPartenza = 1200.5;
    return {ria, period, QDate(2026, 3, 5), QStringLiteral("12/2026"), header,
            {name, "05/03/2026", "08:00", "05/03/2026", "14:30"}, "06.30", Amount::fromCents(cents)};
}

} // namespace

class RegisterEnginesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    int registers_ = 0;
    // Counts up at each call, r1.sqlite and then r2.sqlite, so no two registers of a run share a
    // path.
    QString nextPath() { return dir_.filePath(QStringLiteral("r%1.sqlite").arg(++registers_)); }

private slots:
    // Follows one period through add, find, modify and remove, with a RIA filed under it to show
    // what a change of number does to the rows that depend on it.
    void periodsRoundTrip()
    {
        Register r(nextPath());
        const qint64 id = addPeriod(r.db());
        QVERIFY(!PeriodTable::add(r.db(), kFirstQuarter)); // one period per year and number
        // The label was stored with a capital T and is asked for with a small one; the period must
        // be found all the same.
        const std::optional<PeriodRow> found = PeriodTable::find(r.db(), "2026", "1 trimestre");
        QVERIFY(found);
        QCOMPARE(found->id, QString::number(id));
        QCOMPARE(found->updateDate, QStringLiteral("10/01/2026"));
        QCOMPARE(found->months, QStringLiteral("3"));
        QCOMPARE(PeriodTable::years(r.db()), QStringList{"2026"});

        // A RIA is filed by year and number, not by the period's id. A period that changes number
        // therefore has to take its RIAs along, or they would stay behind under number 1.
        RiaTable::add(r.db(), {{"2026", 1}, "1/2026", "02/02/2026", "4,5"});
        // The new label makes this number 2 of 2026. The months are given as "0", which must not
        // replace the stored 3.
        QVERIFY(PeriodTable::modify(r.db(), id, {"2026", "2 Trimestre", "11/04/2026", "", "0"}));
        QCOMPARE(RiaTable::forPeriod(r.db(), "2026", "2").size(), 1); // the RIA moved along
        QCOMPARE(PeriodTable::findById(r.db(), id)->months, QStringLiteral("3")); // months kept
        // The key returned is the one the period had when it was deleted: number 2 from the change
        // above, not the 1 it was added with.
        const PeriodKey removed = PeriodTable::remove(r.db(), id);
        QCOMPARE(removed.number, 2);
        QCOMPARE(PeriodTable::contents(r.db(), addPeriod(r.db())).rias, qint64(0));
    }

    // The steps lean on each other: the totals count rows added earlier, and the last two checks
    // mean something only because the RIA removed there still has its volunteers.
    void riasItemsAndVolunteersRoundTrip()
    {
        Register r(nextPath());
        const qint64 period = addPeriod(r.db());
        const qint64 early = RiaTable::add(r.db(), {{"2026", 1}, "1/2026", "02/02/2026", "4,5"});
        // An imported register may hold a RIA without date.
        const qint64 undated = insertReturningKey(
            r.db(), "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) VALUES ('2026', 1, '2/2026')",
            "IDria", {});
        const qint64 late = RiaTable::add(r.db(), {{"2026", 1}, "3/2026", "20/03/2026", "12,25"});
        // Latest date first, a RIA without date last, on both engines.
        QStringList order;
        for (const RiaRow& ria : RiaTable::forPeriod(r.db(), "2026", "1"))
            order << ria.id;
        QCOMPARE(order, (QStringList{QString::number(late), QString::number(early),
                                     QString::number(undated)}));
        QCOMPARE(RiaTable::find(r.db(), late)->hours, QStringLiteral("12,25"));

        const qint64 first = RiaDetailsTable::add(r.db(), volunteer(late, period, "ROSSI MARIO", 4000));
        RiaDetailsTable::add(r.db(), volunteer(late, period, "BIANCHI ÈVA", 2550));
        // The two contributions are 4000 and 2550 cents, together 6550.
        QCOMPARE(RiaTable::totalContribution(r.db(), period).cents(), qint64(6550));
        const QList<RiaDetailRow> rows = RiaDetailsTable::readForRia(r.db(), late);
        // A failed QCOMPARE leaves the test, so rows[0] and rows[1] are read only when both exist.
        // They come in the order they were added, ROSSI before BIANCHI.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].header.kmPartenza, std::optional<double>(1200.5));
        QCOMPARE(rows[1].person.cognomeNome, QStringLiteral("BIANCHI ÈVA"));
        RiaHeader header = rows[0].header;
        header.localita = QStringLiteral("Monte");
        // The header belongs to the RIA as a whole, so the new place must reach both volunteers
        // although only the row first is named. A name of nullopt leaves the stored ROSSI MARIO as
        // it was.
        QVERIFY(RiaDetailsTable::modify(r.db(), late, header, first,
                                        {std::nullopt, {}, {}, {}, {}, "07.00", Amount::fromCents(4200)}));
        QCOMPARE(RiaDetailsTable::readOne(r.db(), first)->person.cognomeNome, QStringLiteral("ROSSI MARIO"));
        for (const RiaDetailRow& row : RiaDetailsTable::readForRia(r.db(), late))
            QCOMPARE(row.header.localita, QStringLiteral("Monte"));

        addCategory(r.db(), {"CodiceA2", "Carburante", "1.200,00", ""});
        // Amounts go in as Italian text, with a point for thousands and a comma for decimals:
        // 1.234,56 is 123456 cents, and the 0,44 of the next item is 44.
        const qint64 item = ExpenseTable::add(r.db(), {"2026", QString::number(period), "1", "05/03/2026",
                                                       "CodiceA2", "Carburante", "1.234,56", "1.200,00", "", "3"});
        ExpenseTable::add(r.db(), {"2026", QString::number(period), "1", "01/01/2026", "CodiceA2",
                                   "Carburante", "0,44", "1.200,00", "", ""});
        // A row with neither date nor category and an amount of zero. It must not upset the list
        // or its total: 123456 + 44 + 0 = 123500.
        exec(r.db(), "INSERT INTO TabellaSpese (Anno, TrimID, RendID, ImportoSpesa) VALUES ('2026', 1, ?, 0)",
             {period});
        const ExpenseList items = ExpenseTable::forPeriod(r.db(), "2026", "1");
        QCOMPARE(items.total.cents(), qint64(123500));
        QCOMPARE(items.rows.first().id, QString::number(item));
        // The same sum reached another way, by period number and grouped by category code. The
        // bare row has no code and adds nothing to CodiceA2.
        QCOMPARE(readPeriodExpenses(r.db(), "2026", 1).byCode.value("CodiceA2").cents(), qint64(123500));
        QCOMPARE(ExpenseTable::find(r.db(), item)->amount, QStringLiteral("1.234,56"));

        // The contributions stand at 4200 + 2550 = 6750 cents by now. They fall to 0 only if the
        // volunteers go together with their RIA.
        RiaTable::remove(r.db(), late);
        QCOMPARE(RiaTable::totalContribution(r.db(), period).cents(), qint64(0));
        QCOMPARE(registerProblems(r.db()), QStringList());
    }

    void categoriesAssociationAndStatementSource()
    {
        Register r(nextPath());
        const qint64 id = addCategory(r.db(), {"CodiceB1", "Vitto", "600", ""});
        modifyCategory(r.db(), id, {"CodiceB1", "Vitto e alloggio", "650,50", "nota"});
        QCOMPARE(findCategory(r.db(), id)->SpeseAnnue.cents(), qint64(65050));
        // The code X is new; what is already taken is the description, which the category above
        // has borne since modifyCategory.
        QVERIFY_THROWS_EXCEPTION(RefusedInput,
                                 addCategory(r.db(), {"X", "Vitto e alloggio", "1", ""}));
        // A new register already holds its one association row, so the result is used without a
        // test for an empty one. The record is changed in one field and saved whole.
        AssociationRecord record = *loadAssociationRecord(r.db());
        record.RagioneSociale = QStringLiteral("Protezione Civile Ünione");
        saveAssociationRecord(r.db(), record);
        QCOMPARE(loadAssociationRecord(r.db())->RagioneSociale, record.RagioneSociale);

        addPeriod(r.db());
        RiaTable::add(r.db(), {{"2026", 1}, "1/2026", "02/02/2026", "4"});
        // Opened by itself, and beside the register's own connection as at start-up.
        for (const bool beside : {false, true}) {
            // Declared inside the loop so that each way of opening starts from a new source, and
            // the first is closed before the second opens.
            ReportDataSource source;
            beside ? source.openBeside(*r.connection) : source.open(r.held.address());
            QVERIFY(source.isOpen());
            QCOMPARE(source.years(), QStringList{"2026"});
            source.check();
        }
    }

    // A write over a row that another computer changed or deleted since this one loaded it
    // is refused, and the other computer's work stays.
    void staleWritesAreRefused_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("otherDeletes");
        QTest::addColumn<bool>("weDelete");
        // The three loops give 4 x 2 x 2 = 16 cases, with names such as "ria, other deletes, we
        // modify".
        for (const char* row : {"period", "ria", "item", "volunteer"})
            for (bool otherDeletes : {false, true})
                for (bool weDelete : {false, true})
                    QTest::addRow("%s, other %s, we %s", row, otherDeletes ? "deletes" : "modifies",
                                  weDelete ? "delete" : "modify")
                        << QString::fromLatin1(row) << otherDeletes << weDelete;
    }

    // Each branch keeps one order: load the row, let the other computer write, then write here
    // with the loaded row passed along. The other computer's calls pass no loaded row and must go
    // through; ours must be refused, and failureOf keeps the message.
    void staleWritesAreRefused()
    {
        QFETCH(QString, row);
        QFETCH(bool, otherDeletes);
        QFETCH(bool, weDelete);
        Register r(nextPath());
        const auto other = r.other();
        const QSqlDatabase theirs = other->database();
        const qint64 period = addPeriod(r.db());
        const qint64 ria = RiaTable::add(r.db(), {{"2026", 1}, "1/2026", "02/02/2026", "4,5"});
        const qint64 person = RiaDetailsTable::add(r.db(), volunteer(ria, period, "ROSSI MARIO", 4000));
        addCategory(r.db(), {"CodiceA2", "Carburante", "1.200,00", ""});
        const ExpenseInput itemInput{"2026", QString::number(period), "1", "05/03/2026", "CodiceA2",
                                     "Carburante", "10,00", "1.200,00", "", "3"};
        const qint64 item = ExpenseTable::add(r.db(), itemInput);

        QString refused;
        // Called after the branches, when their own variables are gone. The lambdas put here
        // capture by reference, so they may use only r and the row ids, which live until the test
        // ends.
        std::function<QString()> storedNow;
        if (row == "period") {
            // Has to be read before the other computer writes. Loaded after a modify, it would
            // match the stored row and there would be nothing to refuse.
            const auto loaded = PeriodTable::findById(r.db(), period);
            if (otherDeletes)
                PeriodTable::remove(theirs, period);
            else
                PeriodTable::modify(theirs, period, {"2026", "1 Trimestre", "10/01/2026", "loro", "3"});
            refused = failureOf([&] {
                if (weDelete)
                    PeriodTable::remove(r.db(), period, loaded);
                else
                    PeriodTable::modify(r.db(), period, {"2026", "1 Trimestre", "10/01/2026", "nostra", "3"}, loaded);
            });
            // A row that is gone reads as an empty QString, which is what the final comparison
            // expects when the other computer deleted it.
            storedNow = [&] { const auto p = PeriodTable::findById(r.db(), period); return p ? p->description : QString(); };
        } else if (row == "ria") {
            const auto loaded = RiaTable::find(r.db(), ria);
            if (otherDeletes)
                RiaTable::remove(theirs, ria);
            else
                RiaTable::modify(theirs, ria, {{"2026", 1}, "loro", "02/02/2026", "4,5"});
            refused = failureOf([&] {
                if (weDelete)
                    RiaTable::remove(r.db(), ria, loaded);
                else
                    RiaTable::modify(r.db(), ria, {{"2026", 1}, "nostra", "02/02/2026", "4,5"}, loaded);
            });
            storedNow = [&] { const auto x = RiaTable::find(r.db(), ria); return x ? x->number : QString(); };
        } else if (row == "item") {
            const auto loaded = ExpenseTable::find(r.db(), item);
            // Both inputs are copies of the stored item with only the documents changed, so that
            // one field tells whose write stands.
            ExpenseInput theirInput = itemInput;
            theirInput.documents = QStringLiteral("loro");
            if (otherDeletes)
                ExpenseTable::remove(theirs, item);
            else
                ExpenseTable::modify(theirs, item, theirInput);
            ExpenseInput ourInput = itemInput;
            ourInput.documents = QStringLiteral("nostra");
            refused = failureOf([&] {
                if (weDelete)
                    ExpenseTable::remove(r.db(), item, loaded);
                else
                    ExpenseTable::modify(r.db(), item, ourInput, loaded);
            });
            storedNow = [&] { const auto x = ExpenseTable::find(r.db(), item); return x ? x->documents : QString(); };
        } else {
            const auto loaded = RiaDetailsTable::readOne(r.db(), person);
            // Both sides send the header as loaded, so the name is all that tells the two writes
            // apart.
            const auto change = [](const QString& name) {
                return PersonChange{name, {}, {}, {}, {}, "06.30", Amount::fromCents(4000)};
            };
            if (otherDeletes)
                RiaDetailsTable::remove(theirs, person);
            else
                RiaDetailsTable::modify(theirs, ria, loaded->header, person, change("loro"));
            refused = failureOf([&] {
                if (weDelete)
                    RiaDetailsTable::remove(r.db(), person, loaded);
                else
                    RiaDetailsTable::modify(r.db(), ria, loaded->header, person, change("nostra"), loaded);
            });
            storedNow = [&] { const auto x = RiaDetailsTable::readOne(r.db(), person); return x ? x->person.cognomeNome : QString(); };
        }
        // The wording follows what the other computer did, not what was tried here: if it deleted
        // the row, the message says so even when this side wanted to delete it too.
        QVERIFY2(refused.contains(otherDeletes ? QStringLiteral("un altro computer ha eliminato")
                                               : QStringLiteral("un altro computer ha modificato")),
                 qPrintable(refused));
        QVERIFY(refused.contains(QStringLiteral("nulla è stato registrato")));
        // "nostra" here would mean that our write went through in spite of the message.
        QCOMPARE(storedNow(), otherDeletes ? QString() : QStringLiteral("loro"));
        QCOMPARE(registerProblems(r.db()), QStringList());
    }

    // A RIA, item or volunteer filed under a period or RIA that another computer took away
    // in the meantime is refused rather than left outside every list.
    void writesUnderAVanishedParentAreRefused()
    {
        Register r(nextPath());
        const qint64 period = addPeriod(r.db());
        const qint64 ria = RiaTable::add(r.db(), {{"2026", 1}, "1/2026", "02/02/2026", "4,5"});
        const auto other = r.other();
        // The period keeps its id but becomes number 2, and its RIA moves along. Nothing is left
        // under number 1 of 2026, where the two adds below still try to file.
        PeriodTable::modify(other->database(), period, {"2026", "2 Trimestre", "10/04/2026", "", "3"});
        QVERIFY(failureOf([&] { RiaTable::add(r.db(), {{"2026", 1}, "2/2026", "02/02/2026", ""}); })
                    .contains(QStringLiteral("non è più nel registro")));
        QVERIFY(failureOf([&] {
                    // The id given here still exists; what no longer fits is the number 1 beside
                    // it. Looking for the id alone would let this item in under a number without a
                    // period.
                    ExpenseTable::add(r.db(), {"2026", QString::number(period), "1", "02/02/2026",
                                               "A", "B", "1", "1", "", ""});
                }).contains(QStringLiteral("non è più nel registro")));
        RiaTable::remove(other->database(), ria);
        // Now the period id is good, and it is the RIA that is gone.
        QVERIFY(failureOf([&] { RiaDetailsTable::add(r.db(), volunteer(ria, period, "X", 1)); })
                    .contains(QStringLiteral("non è più nel registro")));
        QCOMPARE(registerProblems(r.db()), QStringList());
    }

    void addressesFromAggIni_data()
    {
        // An empty host stands for the local socket, and port 0 for a text that names no port.
        QTest::addColumn<QString>("ipConn");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("empty: local socket") << "" << "" << 0;
        QTest::newRow("relative folder: local socket") << "./" << "" << 0;
        QTest::newRow("socket folder") << "/run/postgresql/" << "/run/postgresql" << 0;
        QTest::newRow("socket folder and port") << "/run/postgresql:5433" << "/run/postgresql" << 5433;
        QTest::newRow("host") << " server.locale " << "server.locale" << 0;
        QTest::newRow("host and port") << "192.168.1.10:5433" << "192.168.1.10" << 5433;
        // The colons of a bare IPv6 address must not be read as the start of a port. A port needs
        // the brackets, as in the next case, and these do not become part of the host.
        QTest::newRow("IPv6") << "fe80::1" << "fe80::1" << 0;
        QTest::newRow("IPv6 and port") << "[::1]:6543" << "::1" << 6543;
        // The colon after the drive letter separates no port either: the folder is dropped whole,
        // leaving the local socket.
        QTest::newRow("Windows folder: local socket") << "C:\\Brevandia\\" << "" << 0;
    }

    void addressesFromAggIni()
    {
        QFETCH(QString, ipConn);
        QFETCH(QString, host);
        QFETCH(int, port);
        const RegisterAddress address =
            RegisterAddress::postgres(ipConn, "registro", "volontario", "segreto-di-prova");
        QCOMPARE(address.host, host);
        QCOMPARE(address.port, port);
        // The word looked for is the start of the password passed in above, so showing even that
        // much of it fails the test.
        QVERIFY(!address.describe().contains(QStringLiteral("segreto")));
    }

    // What a volunteer reads when the server register cannot be reached; never the password.
    void serverFailuresAreExplained_data()
    {
        // problem picks the change made to a good address, and said is a piece of the expected
        // message. "empty" changes nothing: the new database is reached, but holds no register.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("said");
        QTest::newRow("server unreachable") << "server" << "non risponde";
        QTest::newRow("wrong password") << "password" << "ha rifiutato l'utente \"volontario\"";
        QTest::newRow("database missing") << "database" << "non esiste il database \"manca\"";
        QTest::newRow("empty database") << "empty" << "non contiene un registro di Brevandia";
    }

    void serverFailuresAreExplained()
    {
        if (!test::onServer())
            QSKIP("needs the test server (the _pg run)");
        QFETCH(QString, problem);
        QFETCH(QString, said);
        RegisterAddress address = test::newServerDatabase();
        // Kept apart because the "database" case overwrites address.database, while dropDatabase
        // must be given the name of the database that was really made.
        const QString database = address.database;
        if (problem == "server") {
            // PostgreSQL's client library takes a host that is an absolute path as a socket
            // folder. This one does not exist, so the case needs no network.
            address.host = dir_.filePath(QStringLiteral("nessun-server"));
        } else if (problem == "password") {
            address.user = QStringLiteral("volontario");
            address.password = QStringLiteral("password-sbagliata");
        } else if (problem == "database") {
            address.database = QStringLiteral("manca");
        }
        const QString text = failureOf([&] { RegisterConnection::open(address); });
        // Dropped before the checks, because a failed QVERIFY returns from the function and would
        // leave the database on the server.
        test::dropDatabase(database);
        QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("password-sbagliata")));
    }

    // An export reads its summaries and its rows in one snapshot: the summary's own read
    // transaction joins it rather than ending it, so a row another computer adds meanwhile is
    // in neither.
    void summaryReadInsideASnapshotStaysInIt()
    {
        if (!test::onServer())
            QSKIP("a reader of a SQLite file holds the writers off instead");
        Register held(nextPath());
        const QSqlDatabase db = held.db();
        addPeriod(db);
        // Counts through db, the connection that holds the snapshot, so each call shows what the
        // snapshot sees.
        const auto rias = [&] {
            return scalar(db, QStringLiteral("SELECT COUNT(*) FROM TabellaRIA")).toLongLong();
        };
        // Holds until the end of the test. Being declared after held, it is ended while its
        // connection is still open.
        const ReadSnapshot snapshot(db);
        // Repeatable read keeps one view for the whole transaction. Under PostgreSQL's default,
        // read committed, each query would see whatever was committed before it began.
        QCOMPARE(scalar(db, QStringLiteral("SHOW transaction_isolation")).toString(),
                 QStringLiteral("repeatable read"));
        QCOMPARE(scalar(db, QStringLiteral("SHOW transaction_read_only")).toString(),
                 QStringLiteral("on"));
        // This count has to come before the other computer's insert: PostgreSQL fixes the view at
        // the transaction's first query, not when the transaction is begun.
        QCOMPARE(rias(), qint64(0));
        const auto other = held.other();
        exec(other->database(), QStringLiteral("INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA) "
                                               "VALUES ('2026', 1, 'altro computer')"));
        // Called only for its effect on the transaction, so the result is dropped. Had it ended
        // the snapshot, the next count would be 1.
        readSummary(db, PeriodRange::wholeYear(QStringLiteral("2026")));
        QCOMPARE(rias(), qint64(0));
    }

    void serverRegisterIsMadeOnlyInAnEmptyDatabase()
    {
        if (!test::onServer())
            QSKIP("needs the test server (the _pg run)");
        const RegisterAddress address = test::newServerDatabase();
        createRegister(address);
        // The first call filled the database, so this one must be refused and change nothing: the
        // association row is afterwards still there, and only once.
        const QString again = failureOf([&] { createRegister(address); });
        QVERIFY2(again.contains(QStringLiteral("contiene già delle tabelle")), qPrintable(again));
        const auto connection = RegisterConnection::open(address);
        QCOMPARE(scalar(connection->database(), "SELECT COUNT(*) FROM TabellaAssociazione WHERE ID = 1").toInt(), 1);
        test::dropDatabase(address.database);
    }
};

QTEST_GUILESS_MAIN(RegisterEnginesTest)
#include "RegisterEnginesTest.moc"
