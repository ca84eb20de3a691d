// The register of volunteers on the engine of the run: entries added for an enrolment, a
// correction and an end of service, the current state they give; input refused before anything
// is written; the database's own refusal of any change or removal; the hash chain found broken
// by a change of any column of any entry made by hand; a version-4 register brought up to date.
#include "data/engine/Dialect.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Sql.h"
#include "data/engine/JournalTables.h"
#include "data/engine/VolunteerTriggers.h"
#include "data/register/RegisterCheck.h"
#include "data/tables/VolunteerRegister.h"
#include "data/values/HashChain.h"
#include "platform/Failure.h"
#include "support/FailureOf.h"
#include "support/TestRegister.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;
using test::failureOf;

namespace {

// Fills only what most tests need and leaves the other facts at their defaults. An empty code is
// accepted on enrolment, as several tests rely on.
VolunteerFacts person(const QString& surname, const QString& name, const QString& code,
                      const QDate& began, bool occasional = false)
{
    VolunteerFacts facts;
    facts.surname = surname;
    facts.name = name;
    facts.fiscalCode = code;
    facts.serviceBegan = began;
    facts.occasional = occasional;
    return facts;
}

// The last character is a check letter computed from the others; refusedBeforeWriting turns the
// second code's E into X to get a code that is refused.
const QString kRossiCode = QStringLiteral("RSSMRA80A01H501U");
const QString kBianchiCode = QStringLiteral("BNCNNA90B43D969E");

} // namespace

// Every test, and every data row of it, gets an empty register of its own from init, so entries
// are numbered from 1 and the tests can name them by number. Tests of an upgrade take the open
// register back to an older shape, close the connection and open it again, since opening is what
// upgrades.
class VolunteerRegisterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    // Never reset during the run: the data rows of one test share a function name, and this number
    // keeps their files apart.
    int registers_ = 0;
    // Declared before connection_ so that it is destroyed after it: the connection must close
    // before the register it is open on goes away.
    std::unique_ptr<test::TestRegister> register_;
    std::unique_ptr<RegisterConnection> connection_;

    // Asks the current connection each time. A handle kept from before a reopening would belong to
    // the closed connection.
    QSqlDatabase db() const { return connection_->database(); }
    qint64 count() const
    {
        // Counts entries, not people: a correction or an end of service adds one as well.
        return scalar(db(), QStringLiteral("SELECT COUNT(*) FROM TabellaVolontari")).toLongLong();
    }
    // Three entries: two enrolments and a correction of the first.
    void writeThree()
    {
        // Leaves entry 1 for person 1, entry 2 for person 2 and entry 3 correcting entry 1. A
        // correction carries the complete facts, not just the changed one, so the same object is
        // reused with the residence added. The chain tests depend on these three numbers.
        VolunteerFacts rossi = person("Rossi", "Mario", kRossiCode, QDate(2020, 3, 1));
        rossi.birthPlace = QStringLiteral("Roma");
        rossi.birthDate = QDate(1980, 1, 1);
        const qint64 first = VolunteerRegister::enrol(db(), rossi);
        VolunteerRegister::enrol(db(), person("Bianchi", "Anna", QString(), QDate(2021, 1, 1), true));
        rossi.residence = QStringLiteral("Via Roma 1, Ovada");
        VolunteerRegister::correct(db(), first, rossi);
    }

    // VolontariAttuali as the entries give it: each person, their latest entry, the key of its
    // surname and name (the names here spell no letter beyond ASCII).
    static QStringList currentAsEntriesGive(const QSqlDatabase& db)
    {
        // A later entry of the same person replaces the earlier one, so what remains is the last
        // in entry order. The map is sorted by person, matching the ORDER BY of currentAsStored.
        QMap<qint64, VolunteerEntry> latest;
        for (const VolunteerEntry& entry : VolunteerRegister::entries(db))
            latest[entry.person] = entry;
        QStringList rows;
        for (const VolunteerEntry& entry : std::as_const(latest))
            rows << QStringLiteral("%1 %2 %3").arg(entry.person).arg(entry.id).arg(
                        VolunteerRegister::nameKey(entry.facts.surname + entry.facts.name));
        return rows;
    }
    // Builds lines in the same form as currentAsEntriesGive, so the two lists can be compared
    // directly. After writeThree the first line starts with "1 3": person 1, latest entry 3.
    static QStringList currentAsStored(const QSqlDatabase& db)
    {
        QSqlQuery query = exec(db, "SELECT IDvolontario, UltimaVoce, ChiaveNome FROM "
                                   "VolontariAttuali ORDER BY IDvolontario");
        QStringList rows;
        while (query.next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(query.value(0).toLongLong())
                        .arg(query.value(1).toLongLong())
                        .arg(query.value(2).toString());
        return rows;
    }

    // The register as version 4 wrote it: no register of volunteers, no person's key on the
    // detail rows, the summary index without it, no journal.
    void makeVersion4()
    {
        // The steps are committed together; a failure halfway leaves the register as it was.
        Transaction earlier(db());
        // Nor had it the journal, whose triggers name the detail rows' columns.
        JournalTables::dropJournaling(db());
        VolunteerTriggers::drop(db());
        exec(db(), "DROP INDEX DettagliPerVolontario");
        // Version 4's summary index, without the person's key.
        exec(db(), "DROP INDEX DettagliPerPeriodoENome");
        exec(db(), "CREATE INDEX DettagliPerPeriodoENome ON TabellaRIAdettagli (TrimID, "
                   "CognomeNome, TotaleOre, IDria, Rimborso)");
        exec(db(), "DROP TABLE TabellaVolontari");
        // SQLite refuses to drop a column that an index or a trigger still names, which is why the
        // journal and the indexes went first.
        exec(db(), "ALTER TABLE TabellaRIAdettagli DROP COLUMN IDvolontario");
        // The version number is what makes the next opening treat the register as an old one;
        // without this line nothing would be upgraded.
        Dialect::setSchemaVersion(db(), 4);
        earlier.commit();
    }

private slots:
    void init()
    {
        // Qt Test calls init before each data row too, so no row sees what another wrote.
        register_ = std::make_unique<test::TestRegister>(
            dir_.filePath(QStringLiteral("%1-%2.sqlite")
                              .arg(QString::fromUtf8(QTest::currentTestFunction()))
                              .arg(++registers_)));
        connection_ = RegisterConnection::open(register_->address());
    }
    void cleanup()
    {
        // Same order as destruction: first the connection, then the register under it.
        connection_.reset();
        register_.reset();
    }

    // An enrolment, a correction and an end are three entries; the current state is each
    // person's latest, by surname and name.
    void entriesGiveTheCurrentState()
    {
        // The stray blanks and the lower-case code are deliberate: the entry must come back with
        // "Rossi" and the code in capitals, as checked below.
        VolunteerFacts rossi = person("  Rossi ", "Mario", " rssmra80a01h501u", QDate(2020, 3, 1));
        const qint64 mario = VolunteerRegister::enrol(db(), rossi);
        const qint64 anna = VolunteerRegister::enrol(
            db(), person("Bianchi", "Anna", kBianchiCode, QDate(2021, 1, 1), true));
        rossi.residence = QStringLiteral("Via Roma 1, Ovada");
        const qint64 correction = VolunteerRegister::correct(db(), mario, rossi);
        const qint64 end =
            VolunteerRegister::endService(db(), anna, QDate(2025, 6, 30), QStringLiteral("dimessa"));
        // enrol returns the person's number, while correct and endService return the number of the
        // entry written. The two countings agree for the two enrolments and part from there: entry
        // 3 belongs to person 1.
        QCOMPARE(mario, qint64(1));
        QCOMPARE(anna, qint64(2));
        QCOMPARE(correction, qint64(3));
        QCOMPARE(end, qint64(4));

        const QList<VolunteerEntry> entries = VolunteerRegister::entries(db());
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[0].kind, EntryKind::Enrolment);
        QCOMPARE(entries[0].facts.surname, QStringLiteral("Rossi"));
        QCOMPARE(entries[0].facts.fiscalCode, kRossiCode);
        // An enrolment corrects nothing. The later entries point to the one they replace: entry 3
        // to entry 1, entry 4 to entry 2.
        QVERIFY(!entries[0].corrects);
        // The first entry has no predecessor, so it takes the fixed starting value; the loop below
        // checks that each later one repeats the hash before it.
        QCOMPARE(entries[0].previousHash, HashChain::startHash());
        QCOMPARE(entries[2].kind, EntryKind::Correction);
        QCOMPARE(entries[2].person, mario);
        QCOMPARE(entries[2].corrects, std::optional<qint64>(1));
        QCOMPARE(entries[3].kind, EntryKind::End);
        QCOMPARE(entries[3].corrects, std::optional<qint64>(2));
        QCOMPARE(entries[3].facts.note, QStringLiteral("dimessa"));
        for (int i = 1; i < entries.size(); ++i)
            QCOMPARE(entries[i].previousHash, entries[i - 1].hash);
        QVERIFY(entries[3].writtenAt.isValid());
        // Stored in UTC, so the time written does not depend on the computer's time zone.
        QCOMPARE(entries[3].writtenAt.timeSpec(), Qt::UTC);

        const QList<Volunteer> current = VolunteerRegister::current(db());
        // Four entries but two people, with Bianchi first by surname although enrolled second.
        QCOMPARE(current.size(), 2);
        QCOMPARE(current[0].displayName(), QStringLiteral("Bianchi Anna"));
        QCOMPARE(current[0].latestEntry, qint64(4));
        QCOMPARE(current[0].facts.serviceEnded, QDate(2025, 6, 30));
        // endService was given only a date and a note; the other facts must be carried over from
        // the entry before.
        QVERIFY(current[0].facts.occasional);
        QCOMPARE(current[1].person, mario);
        QCOMPARE(current[1].facts.residence, QStringLiteral("Via Roma 1, Ovada"));
        // The first and the last day of service both count; the day before and the day after do
        // not.
        QVERIFY(current[0].servingOn(QDate(2021, 1, 1)));
        QVERIFY(current[0].servingOn(QDate(2025, 6, 30)));
        QVERIFY(!current[0].servingOn(QDate(2020, 12, 31)));
        QVERIFY(!current[0].servingOn(QDate(2025, 7, 1)));

        QCOMPARE(VolunteerRegister::find(db(), mario)->latestEntry, qint64(3));
        // 3 is the number of an entry and not of a person, so nobody is found.
        QVERIFY(!VolunteerRegister::find(db(), 3));
        const QList<Volunteer> same = VolunteerRegister::matchingName(db(), "  ROSSI   mario ");
        QCOMPARE(same.size(), 1);
        QCOMPARE(same[0].person, mario);
        // Blanks do not count even between surname and name. The order does, and so does the whole
        // name: the two lines below find no one.
        QCOMPARE(VolunteerRegister::matchingName(db(), "rossimario").size(), 1);
        QVERIFY(VolunteerRegister::matchingName(db(), "Mario Rossi").isEmpty());
        QVERIFY(VolunteerRegister::matchingName(db(), "Rossi Mari").isEmpty());

        // A code held by a volunteer whose service ended is free again.
        VolunteerRegister::enrol(db(), person("Bianchi", "Anna", kBianchiCode, QDate(2026, 1, 1)));
        // Two people now share the name, and the one whose service ended is still found.
        QCOMPARE(VolunteerRegister::matchingName(db(), "bianchi anna").size(), 2);
        const ChainCheck chain = VolunteerRegister::verify(db());
        // Four entries from above and the new enrolment; the last hash reported is that of the
        // newest entry.
        QCOMPARE(chain.entries, 5);
        QVERIFY(!chain.firstBadEntry);
        QCOMPARE(chain.lastHash, VolunteerRegister::entries(db()).last().hash);
    }

    // Inside a caller's transaction the entries go or stay with it.
    void writesJoinTheCallersTransaction()
    {
        {
            // Never committed: leaving the block rolls both enrolments back, although inside it
            // they can already be counted.
            Transaction undone(db());
            VolunteerRegister::enrol(db(), person("Rossi", "Mario", kRossiCode, QDate(2020, 1, 1)));
            VolunteerRegister::enrol(db(), person("Verdi", "Luca", QString(), QDate(2020, 1, 1)));
            QCOMPARE(count(), qint64(2));
        }
        QCOMPARE(count(), qint64(0));
        {
            Transaction kept(db());
            VolunteerRegister::enrol(db(), person("Verdi", "Luca", QString(), QDate(2020, 1, 1)));
            kept.commit();
        }
        // The chain starts cleanly after the rollback: the one kept entry is the only one
        // verified.
        QCOMPARE(VolunteerRegister::verify(db()).entries, 1);
    }

    void refusedBeforeWriting_data()
    {
        // The first column picks what is wrong with the attempt, the second is a piece of the
        // message the user must get.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("message");
        QTest::newRow("no surname") << "surname" << "Cognome";
        QTest::newRow("no name") << "name" << "Nome";
        QTest::newRow("no start") << "start" << "Data inizio";
        QTest::newRow("wrong code") << "code" << "Codice fiscale";
        QTest::newRow("code of another in service") << "taken" << "RSSMRA80A01H501U è già di Rossi Mario";
        QTest::newRow("correction takes another's code") << "correctionTaken" << "è già di Rossi Mario";
        QTest::newRow("end before start") << "endBefore" << "precedente alla data di inizio";
        QTest::newRow("no end date") << "noEnd" << "Data fine";
        QTest::newRow("ended twice") << "endedTwice" << "già cessato il 31/12/2024";
        QTest::newRow("correction of nobody") << "nobody" << "n. 99 non è nel registro";
        QTest::newRow("correction changes nothing") << "same" << "non cambia nulla";
        // The number in the message is the entry the caller has not seen: Verdi's latest is entry
        // 2, while the attempt says it loaded entry 1.
        QTest::newRow("another entry since the load") << "stale" << "Nel frattempo è stata registrata un'altra voce per Verdi Luca (n. 2)";
        QTest::newRow("end after another entry") << "staleEnd" << "Nel frattempo";
    }
    void refusedBeforeWriting()
    {
        QFETCH(QString, write);
        QFETCH(QString, message);
        const VolunteerFacts rossi = person("Rossi", "Mario", kRossiCode, QDate(2020, 1, 1));
        VolunteerRegister::enrol(db(), rossi);
        const qint64 verdi =
            VolunteerRegister::enrol(db(), person("Verdi", "Luca", QString(), QDate(2020, 1, 1)));
        VolunteerRegister::enrol(db(), person("Neri", "Ugo", QString(), QDate(2020, 1, 1)));
        // Neri is person 3 by order of enrolment. With this end the register holds four entries,
        // one person in service with a code, one without and one who has left.
        VolunteerRegister::endService(db(), 3, QDate(2024, 12, 31), QString());
        const qint64 before = count();
        // Complete and valid on its own, so an enrolment fails only because of the single field a
        // case spoils below.
        VolunteerFacts facts = person("Bianchi", "Anna", kBianchiCode, QDate(2021, 1, 1));
        // Works in two steps: the first chain of conditions spoils a field, the second chooses the
        // call. The cases that spoil a field match nothing in the second chain and end in the
        // final enrol.
        const QString refusal = failureOf([&] {
            if (write == "surname")
                facts.surname = QStringLiteral("  ");
            else if (write == "name")
                facts.name.clear();
            else if (write == "start")
                facts.serviceBegan = QDate();
            else if (write == "code")
                facts.fiscalCode = QStringLiteral("BNCNNA90B43D969X");
            else if (write == "taken")
                facts.fiscalCode = QStringLiteral("rssmra80a01h501u");
            else if (write == "endBefore")
                facts.serviceEnded = QDate(2020, 12, 31);
            // The code belongs to Rossi, who is still in service: the check must hold for
            // corrections as well as for enrolments.
            if (write == "correctionTaken")
                VolunteerRegister::correct(db(), verdi,
                                           person("Verdi", "Luca", kRossiCode, QDate(2020, 1, 1)));
            else if (write == "noEnd")
                VolunteerRegister::endService(db(), verdi, QDate(), QString());
            else if (write == "endedTwice")
                VolunteerRegister::endService(db(), 3, QDate(2025, 1, 1), QString());
            else if (write == "nobody")
                VolunteerRegister::correct(db(), 99, facts);
            else if (write == "stale")
                VolunteerRegister::correct(db(), verdi,
                                           person("Verdi", "Luca", QString(), QDate(2019, 1, 1)),
                                           qint64(1));
            else if (write == "staleEnd")
                VolunteerRegister::endService(db(), verdi, QDate(2025, 1, 1), QString(), qint64(1));
            else if (write == "same")
                VolunteerRegister::correct(db(), 1, rossi);
            else
                VolunteerRegister::enrol(db(), facts);
        });
        // An attempt that went through would leave no message and fail here too; the next line
        // makes sure the refusal left no entry behind.
        QVERIFY2(refusal.contains(message), qPrintable(refusal));
        QCOMPARE(count(), before);
    }

    // Whoever writes SQL, the register refuses to change or remove an entry.
    void databaseRefusesChangeAndRemoval_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("update one column") << "UPDATE TabellaVolontari SET Nome = 'Maria' WHERE ID = 1";
        // Has no WHERE, so it touches every entry, and it aims at a column that carries the chain.
        QTest::newRow("update the hash") << "UPDATE TabellaVolontari SET Hash = HashPrecedente";
        QTest::newRow("delete one") << "DELETE FROM TabellaVolontari WHERE ID = 2";
        QTest::newRow("delete all") << "DELETE FROM TabellaVolontari";
        // On PostgreSQL, TRUNCATE does not fire the triggers that watch for deleted rows, so its
        // refusal has to be tested on its own.
        QTest::newRow("truncate") << "TRUNCATE TabellaVolontari";
    }
    void databaseRefusesChangeAndRemoval()
    {
        QFETCH(QString, sql);
        if (sql.startsWith("TRUNCATE") && !test::onServer())
            QSKIP("SQLite has no TRUNCATE");
        // The table must hold entries: a trigger that fires for each row would have nothing to
        // refuse in an empty one.
        writeThree();
        const QList<VolunteerEntry> before = VolunteerRegister::entries(db());
        const QString refusal = failureOf([&] { exec(db(), sql); });
        QVERIFY2(refusal.contains(VolunteerTriggers::refusal()), qPrintable(refusal));
        // The message alone is not enough: the number of entries, the last hash and the whole
        // chain must be as before.
        QCOMPARE(VolunteerRegister::entries(db()).size(), before.size());
        QCOMPARE(VolunteerRegister::entries(db()).last().hash, before.last().hash);
        QVERIFY(!VolunteerRegister::verify(db()).firstBadEntry);
    }

    // With the triggers dropped by hand, a change of any column of any entry, or the removal of
    // an entry, is found: verify names the first entry that no longer matches.
    void chainFoundBrokenByAHandChange_data()
    {
        // An empty column means that the entry is removed instead of changed. The third value is
        // the entry verify must name, which is not always the one touched.
        QTest::addColumn<QString>("column");
        QTest::addColumn<qint64>("entry");
        QTest::addColumn<qint64>("found");
        // The ID is missing from the list because changing it also moves the entry; it has rows of
        // its own below. A column added to the table belongs here too, or nothing tests that the
        // chain covers it.
        const QStringList columns{"IDvolontario", "Tipo", "RettificaDi", "Cognome", "Nome",
                                  "CodiceFiscale", "LuogoNascita", "DataNascita", "Residenza",
                                  "Domicilio", "DataInizio", "DataFine", "Occasionale", "Note",
                                  "ScrittoIl", "Computer", "Utente", "HashPrecedente", "Hash"};
        // 19 columns in 3 entries make 57 rows. The altered entry itself must be named, even when
        // its stored hash is what changed, and not the one after it.
        for (qint64 entry : {1, 2, 3})
            for (const QString& column : columns)
                QTest::addRow("%s of entry %lld", qPrintable(column), entry)
                    << column << entry << entry;
        // A new number (ten times the old) for the last entry; for the first, it moves last and
        // the one that followed it fails.
        QTest::newRow("ID of the last entry") << "ID" << qint64(3) << qint64(30);
        // Entry 1 becomes 10, so the order is 2, 3, 10. Entry 2 now comes first, but its previous
        // hash is entry 1's and not the starting value.
        QTest::newRow("ID of the first entry") << "ID" << qint64(1) << qint64(2);
        // With entry 2 gone, entry 3 follows entry 1 while still holding the hash of entry 2.
        QTest::newRow("middle entry removed") << "" << qint64(2) << qint64(3);
    }
    void chainFoundBrokenByAHandChange()
    {
        QFETCH(QString, column);
        QFETCH(qint64, entry);
        QFETCH(qint64, found);
        writeThree();
        // Shows the chain whole beforehand, so that the break found later can only come from the
        // change made here.
        QVERIFY(!VolunteerRegister::verify(db()).firstBadEntry);
        // Needed to make the change at all: with the triggers in place the database refuses it.
        VolunteerTriggers::drop(db());
        if (column.isEmpty()) {
            exec(db(), "DELETE FROM TabellaVolontari WHERE ID = ?", {entry});
        } else if (column == "ID") {
            exec(db(), "UPDATE TabellaVolontari SET ID = ? WHERE ID = ?", {entry * 10, entry});
        } else {
            // A column name cannot be bound as a value, so it is put into the text; it comes from
            // the fixed list above.
            const QVariant stored = scalar(
                db(), QStringLiteral("SELECT %1 FROM TabellaVolontari WHERE ID = ?").arg(column),
                {entry});
            // These three hold whole numbers and get one more unit, since a letter would not fit
            // them. RettificaDi of entry 1 is null and becomes 1; an empty text column becomes
            // "x". Every case therefore really changes the stored value.
            const bool whole = QStringList{"IDvolontario", "RettificaDi", "Occasionale"}.contains(column);
            // The smallest change: one more character, one more unit, a value where none was.
            const QVariant changed = whole ? QVariant(stored.isNull() ? 1 : stored.toLongLong() + 1)
                                           : QVariant(stored.toString() + QStringLiteral("x"));
            exec(db(), QStringLiteral("UPDATE TabellaVolontari SET %1 = ? WHERE ID = ?").arg(column),
                 {changed, entry});
        }
        const ChainCheck chain = VolunteerRegister::verify(db());
        QCOMPARE(chain.firstBadEntry, std::optional<qint64>(found));
    }

    // Every kind of entry keeps each person's latest entry in step, written alone or inside the
    // caller's transaction; the people a name finds follow it, the old spelling finds no one.
    void currentPeopleFollowEachEntry_data()
    {
        // The second column is a spelling that must find the person after the write; the third is
        // one that must find nobody, such as the surname before its correction.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("finds");
        QTest::addColumn<QString>("findsNoOne");
        QTest::newRow("iscrizione") << "enrol" << "ROSSI  mario" << "De Rossi Mario";
        QTest::newRow("rettifica del cognome") << "correct" << "de rossi MARIO" << "Rossi Mario";
        QTest::newRow("cessazione") << "end" << "Rossi Mario" << "Verdi Mario";
        QTest::newRow("nella transazione di chi scrive") << "enrolInTransaction" << "RossiMario"
                                                         << "Rossi Maria";
    }
    void currentPeopleFollowEachEntry()
    {
        QFETCH(QString, write);
        QFETCH(QString, finds);
        QFETCH(QString, findsNoOne);
        // Someone else in the register, so that a search returning everybody, or always the first
        // person, would be noticed.
        VolunteerRegister::enrol(db(), person("Bianchi", "Anna", kBianchiCode, QDate(2021, 1, 1)));
        qint64 rossi = 0;
        if (write == "enrolInTransaction") {
            Transaction transaction(db());
            rossi = VolunteerRegister::enrol(db(), person("Rossi", "Mario", kRossiCode,
                                                          QDate(2020, 3, 1)));
            // Checked before the commit: the table must already be in step inside the caller's
            // transaction, not just once it ends.
            QCOMPARE(currentAsStored(db()), currentAsEntriesGive(db()));
            transaction.commit();
        } else {
            rossi = VolunteerRegister::enrol(db(), person("Rossi", "Mario", kRossiCode,
                                                          QDate(2020, 3, 1)));
        }
        // Runs for one case only, like the end of service below; the two enrolment cases skip both
        // and go on with the first entry as the latest.
        if (write == "correct")
            VolunteerRegister::correct(db(), rossi, person("De Rossi", "Mario", kRossiCode,
                                                           QDate(2020, 3, 1)));
        if (write == "end")
            VolunteerRegister::endService(db(), rossi, QDate(2024, 6, 30), QString());
        // Two people in every case: a correction and an end add entries but no one new.
        QCOMPARE(currentAsStored(db()).size(), 2);
        QCOMPARE(currentAsStored(db()), currentAsEntriesGive(db()));
        QCOMPARE(registerProblems(db()), QStringList());

        // Reads the person by number, to hold the search by name against: both ways must give the
        // same latest entry and the same facts.
        const std::optional<Volunteer> latest = VolunteerRegister::find(db(), rossi);
        QVERIFY(latest);
        const QList<Volunteer> found = VolunteerRegister::matchingName(db(), finds);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().person, rossi);
        QCOMPARE(found.first().latestEntry, latest->latestEntry);
        QCOMPARE(found.first().facts, latest->facts);
        QVERIFY(VolunteerRegister::matchingName(db(), findsNoOne).isEmpty());
        // Everyone, as their latest entries say, by surname and name.
        const QList<Volunteer> everyone = VolunteerRegister::current(db());
        // Whatever the case, Bianchi sorts first and the person just written last, under Rossi or
        // De Rossi.
        QCOMPARE(everyone.size(), 2);
        QCOMPARE(everyone.first().facts.surname, QStringLiteral("Bianchi"));
        QCOMPARE(everyone.last().latestEntry, latest->latestEntry);
        QVERIFY(VolunteerRegister::any(db()));
    }

    // The people whose name holds what was typed, without regard to case and blanks; a
    // pattern's own characters are letters like any other; letters beyond ASCII read everyone.
    void peopleByTypedText_data()
    {
        // The expected surnames are in the order the search must return them, not just the set.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("surnames");
        QTest::newRow("cognome") << "ros" << QStringList{"De Rossi", "Rossi"};
        // Found by the given name alone. Mario differs in the last letter, so De Rossi stays out.
        QTest::newRow("nome") << "MARIA" << QStringList{"Rossi"};
        // The typed text runs over from the surname into the name: without blanks it is
        // "derossim", which the name De Rossi Mario holds.
        QTest::newRow("cognome e nome con spazi") << "derossi  m" << QStringList{"De Rossi"};
        QTest::newRow("nessuno") << "verdi" << QStringList{};
        // As a wildcard, % would match everyone; taken as a character it is in one surname only.
        QTest::newRow("percentuale") << "%" << QStringList{"Bianchi_%"};
        // As a wildcard, _ would stand for any character after an i and match Maria and Mario too.
        QTest::newRow("trattino basso") << "i_" << QStringList{"Bianchi_%"};
        // No name here holds this letter, yet all three come back: for letters beyond ASCII the
        // search does not narrow the list.
        QTest::newRow("lettera accentata") << "è"
                                           << QStringList{"Bianchi_%", "De Rossi", "Rossi"};
    }
    void peopleByTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, surnames);
        // Checked before the first enrolment, the only moment the register is empty.
        QVERIFY(!VolunteerRegister::any(db()));
        VolunteerRegister::enrol(db(), person("Rossi", "Maria", QString(), QDate(2020, 3, 1)));
        VolunteerRegister::enrol(db(), person("De Rossi", "Mario", QString(), QDate(2020, 3, 1)));
        VolunteerRegister::enrol(db(), person("Bianchi_%", "Anna", QString(), QDate(2020, 3, 1)));
        QStringList found;
        for (const Volunteer& volunteer : VolunteerRegister::nameContaining(db(), typed))
            found << volunteer.facts.surname;
        QCOMPARE(found, surnames);
    }

    // A register of version 7 holds entries and not the table of each person's latest one: the
    // upgrade fills it from the entries, and the trigger keeps it from then on.
    void aVersion7RegisterGetsItsCurrentPeople()
    {
        // Written before the table is taken away, so that the upgrade has entries to fill it from,
        // one person with two of them.
        writeThree();
        {
            Transaction earlier(db());
            // PostgreSQL wants the table named when a trigger is dropped, and SQLite does not
            // accept it.
            exec(db(), Dialect::isPostgres(db())
                           ? "DROP TRIGGER VolontariAttualiDopoVoce ON TabellaVolontari"
                           : "DROP TRIGGER VolontariAttualiDopoVoce");
            exec(db(), "DROP TABLE VolontariAttuali");
            Dialect::setSchemaVersion(db(), 7);
            earlier.commit();
        }
        // Closes the old connection first. Assigning alone would open the new one, and run the
        // upgrade, while the old was still open.
        connection_.reset();
        connection_ = RegisterConnection::open(register_->address());
        QCOMPARE(Dialect::schemaVersion(db()), kSchemaVersion);
        // Three entries give two rows: person 1 with entry 3, person 2 with entry 2.
        QCOMPARE(currentAsStored(db()).size(), 2);
        QCOMPARE(currentAsStored(db()), currentAsEntriesGive(db()));
        // Entry 4 is the first written after the upgrade. Person 1's row must move from entry 3 to
        // 4, which shows that the trigger is back and not just the table.
        VolunteerRegister::endService(db(), 1, QDate(2024, 1, 31), QString());
        QCOMPARE(currentAsStored(db()), currentAsEntriesGive(db()));
        QCOMPARE(VolunteerRegister::matchingName(db(), "rossi mario").first().facts.serviceEnded,
                 QDate(2024, 1, 31));
        QCOMPARE(registerProblems(db()), QStringList());
    }

    // A row of the table changed by hand is found by the register's check.
    void aCurrentRowOutOfStepIsAProblem()
    {
        writeThree();
        // Entry 1 exists and belongs to person 1, but entry 3 is the latest, so the row is out of
        // date without pointing at nothing.
        exec(db(), "UPDATE VolontariAttuali SET UltimaVoce = 1 WHERE IDvolontario = 1");
        // Exactly one problem: person 2's row is still right and must not be reported.
        QCOMPARE(registerProblems(db()).size(), 1);
        QVERIFY(registerProblems(db()).first().contains("volontario 1"));
    }

    // A register of version 4 has neither the table nor the detail rows' key: opening it adds
    // both, and the triggers, in the one upgrade; the rows on record keep no key.
    // The upgrade rebuilds the summary index: a register whose planner statistics were gathered
    // gets them for it again (without them beside the others' the yearly summary took a slower
    // plan); a register without statistics is left without.
    void upgradeKeepsPlannerStatistics_data()
    {
        // The expected result is the same as the input: statistics after the upgrade if there were
        // some before, none if there were none.
        QTest::addColumn<bool>("analyzed");
        QTest::newRow("statistics gathered") << true;
        QTest::newRow("none") << false;
    }
    void upgradeKeepsPlannerStatistics()
    {
        if (test::onServer())
            QSKIP("PostgreSQL gathers its own statistics");
        QFETCH(bool, analyzed);
        makeVersion4();
        // ANALYZE keeps nothing for an empty table.
        exec(db(), "INSERT INTO TabellaRIAdettagli (IDria, TrimID, CognomeNome) VALUES (1, 1, "
                   "'Rossi Mario')");
        // Must come after makeVersion4, so that the statistics are about the old index, the one
        // the upgrade drops and builds again.
        if (analyzed)
            exec(db(), "ANALYZE");
        connection_.reset();
        connection_ = RegisterConnection::open(register_->address());
        QCOMPARE(Dialect::schemaVersion(db()), kSchemaVersion);
        // sqlite_stat1 exists only once ANALYZE has run, so its presence is looked up in
        // sqlite_master; selecting from it directly would fail in the case without statistics.
        const bool hasStatistics =
            scalar(db(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'").toInt() > 0;
        QCOMPARE(hasStatistics, analyzed);
        // Having the table is not enough: dropping an index removes its line there, so the rebuilt
        // index must have got a new one.
        if (analyzed)
            QCOMPARE(scalar(db(), "SELECT COUNT(*) FROM sqlite_stat1 WHERE idx = "
                                  "'DettagliPerPeriodoENome'")
                         .toInt(),
                     1);
    }

    void aVersion4RegisterIsUpgradedOnOpening()
    {
        // The report the detail row will hang from. Its key is read back because the row inserted
        // below needs it.
        const qint64 ria = insertReturningKey(
            db(), "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA) VALUES ('2024', 1, "
                  "'5', '2024-02-01')",
            "IDria", {});
        makeVersion4();
        // Inserted after the step back to version 4, so the row is written while the person's
        // column does not exist.
        exec(db(), "INSERT INTO TabellaRIAdettagli (IDria, TrimID, CognomeNome) VALUES (?, 1, "
                   "'Rossi Mario')",
             {ria});
        // Makes sure the register really is in the old shape; otherwise the upgrade would have
        // nothing to prove.
        QVERIFY(!Dialect::hasColumn(db(), "TabellaRIAdettagli", "IDvolontario"));
        connection_.reset();
        connection_ = RegisterConnection::open(register_->address());
        QCOMPARE(Dialect::schemaVersion(db()), kSchemaVersion);
        QVERIFY(Dialect::hasColumn(db(), "TabellaRIAdettagli", "IDvolontario"));
        // The new column is empty for the old row: a name alone links nobody.
        QVERIFY(scalar(db(), "SELECT IDvolontario FROM TabellaRIAdettagli").isNull());
        // The summary index holds the person's key again.
        const QString summaryIndex =
            scalar(db(), Dialect::isPostgres(db())
                             ? "SELECT indexdef FROM pg_indexes WHERE indexname = "
                               "'dettagliperperiodoenome'"
                             : "SELECT sql FROM sqlite_master WHERE name = 'DettagliPerPeriodoENome'")
                .toString();
        // PostgreSQL turns unquoted names into lower case, so the column is looked for without
        // regard to case, and the index above by its lower-case name.
        QVERIFY2(summaryIndex.contains("IDvolontario", Qt::CaseInsensitive), qPrintable(summaryIndex));
        // Reading the chain also shows that the table exists again, with no entries in it.
        QCOMPARE(VolunteerRegister::verify(db()).entries, 0);
        writeThree();
        QVERIFY(!VolunteerRegister::verify(db()).firstBadEntry);
        // The upgrade must bring the triggers as well as the table: without them this DELETE would
        // go through.
        QVERIFY(failureOf([&] { exec(db(), "DELETE FROM TabellaVolontari"); })
                    .contains(VolunteerTriggers::refusal()));
        // The detail rows, unlike the entries, may be changed, so the new column takes a person's
        // number. There is one row, which makes the single value read back enough.
        exec(db(), "UPDATE TabellaRIAdettagli SET IDvolontario = 1");
        QCOMPARE(scalar(db(), "SELECT IDvolontario FROM TabellaRIAdettagli").toLongLong(), qint64(1));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc below is included
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(VolunteerRegisterTest)
#include "VolunteerRegisterTest.moc"
