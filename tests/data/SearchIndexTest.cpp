// The tables the search and the names' list read: letters of every alphabet folded alike, kept
// in step by the register's triggers through every write, and built when a register of an
// earlier version is opened. On the engine of the run.
#include "data/engine/Dialect.h"
#include "data/engine/RegisterConnection.h"
#include "data/readers/RiaSearch.h"
#include "data/engine/SearchTables.h"
#include "data/engine/Sql.h"
#include "data/readers/VolunteerNames.h"
#include "support/TestRegister.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;

// Each test function, and each row of a data table, runs on a register of its own that init()
// opens and cleanup() lets go. The tests write RIAs and their rows with plain SQL, so the derived
// tables change through the register's triggers alone. The outcome is checked through the two
// readers, RiaSearch and VolunteerNames, and in several tests by verifyInStep(), which compares
// the derived tables with a fresh rebuild. The two upgrade tests first take the open register back
// to an older shape, then close it and open it again at the same address. The helpers go through
// connection_, so they need it open.
class SearchIndexTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    int registers_ = 0; // one file a run of a test function, rows of a table included
    std::unique_ptr<test::TestRegister> register_;
    // Declared after register_, so it is destroyed first even when cleanup() has not run.
    std::unique_ptr<RegisterConnection> connection_;

    // Asked anew on each call rather than kept, since the upgrade tests replace connection_
    // midway.
    QSqlDatabase db() const { return connection_->database(); }

    // Returns the new IDria, which addRow() needs. The year and TrimID are fixed whatever the
    // date: a RIA dated 2024-03-01 still has AnnoRIA 2025.
    qint64 addRia(const QString& number, const QString& date)
    {
        return insertReturningKey(db(),
                                  "INSERT INTO TabellaRIA (AnnoRIA, TrimID, NumRIA, DataRIA) "
                                  "VALUES ('2025', 1, ?, ?)",
                                  "IDria", {number, date});
    }
    // Town and type are searched as well as the name, so text typed in a test must not be part of
    // "Ovada" or "ALTRO" unless those rows are meant to be found.
    qint64 addRow(qint64 ria, const QString& name, const QString& town = QStringLiteral("Ovada"))
    {
        return insertReturningKey(db(),
                                  "INSERT INTO TabellaRIAdettagli (IDria, TrimID, CognomeNome, "
                                  "LuogoInterventoComune, Combo2) VALUES (?, 1, ?, ?, 'ALTRO')",
                                  "ID", {ria, name, town});
    }
    // Keeps the order the search gives, so the comparisons in the tests check the order as well as
    // the RIAs found.
    QStringList numbersFound(const QString& typed) const
    {
        QStringList numbers;
        for (const FoundRia& ria : RiaSearch::find(db(), typed))
            numbers << ria.number;
        return numbers;
    }
    // The rows of the search's tables, in one text.
    QStringList derivedRows() const
    {
        QStringList rows;
        // In SQL, joining a NULL with || makes the whole text NULL, which would be read here as an
        // empty string.
        for (const QString& sql :
             {QStringLiteral("SELECT Testo || '|' || IDria || '|' || Righe FROM RicercaRIA"),
              QStringLiteral("SELECT Testo || '|' || RIA FROM TestiRicerca"),
              QStringLiteral("SELECT Trigramma || '|' || Testo FROM TrigrammiRicerca"),
              QStringLiteral("SELECT CognomeNome || '|' || Righe FROM NomiVolontari")}) {
            QSqlQuery query = exec(db(), sql);
            while (query.next())
                rows << query.value(0).toString();
        }
        // The queries ask for no order, so sorting is what makes two readings comparable.
        // Duplicates stay, and a row written twice shows as a difference.
        rows.sort();
        return rows;
    }
    // What the triggers keep must be what a fill from the rows writes.
    void verifyInStep(const char* step)
    {
        // Read before the rebuild, which overwrites the very tables being checked.
        const QStringList kept = derivedRows();
        {
            // Never committed: the rebuild serves the comparison only, and the steps that follow
            // go on from what the triggers wrote.
            Transaction undone(db());
            SearchTables::rebuild(db());
            // Compared inside the block, while the rebuilt rows can still be read for the message.
            // A failure returns from this helper only, so the calling test runs on, already marked
            // as failed; `step` tells which write it was.
            QVERIFY2(derivedRows() == kept,
                     qPrintable(QStringLiteral("%1: kept %2, rebuilt %3")
                                    .arg(QString::fromUtf8(step), kept.join(QChar(' ')),
                                         derivedRows().join(QChar(' ')))));
        }
    }

private slots:
    void init()
    {
        // The function's name is the same for all rows of its data table, so the counter keeps the
        // files apart. It never starts again: in a full run the twenty rows of
        // everyLetterIsFoldedAlike take 1 to 20, and the next function gets 21.
        register_ = std::make_unique<test::TestRegister>(
            dir_.filePath(QStringLiteral("%1-%2.sqlite")
                              .arg(QString::fromUtf8(QTest::currentTestFunction()))
                              .arg(++registers_)));
        connection_ = RegisterConnection::open(register_->address());
    }
    void cleanup()
    {
        // The connection closes before the register it is open on goes. QTest calls this after a
        // failed test too.
        connection_.reset();
        register_.reset();
    }

    // Names typed in any mix of capitals and small letters, accented or not, find the RIA;
    // accents themselves are kept, and so is the order of the words.
    void everyLetterIsFoldedAlike_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::newRow("as stored, mixed") << "CANTÙ Nicolò" << "CANTÙ Nicolò" << true;
        QTest::newRow("all small") << "CANTÙ Nicolò" << "cantù nicolò" << true;
        QTest::newRow("all capitals") << "cantù nicolò" << "CANTÙ NICOLÒ" << true;
        // Fewer than three letters make no trigram, yet the text must be found.
        QTest::newRow("one accented capital") << "Cantù" << "Ù" << true;
        QTest::newRow("French") << "ÉLODIE Çelik" << "élodie çELIK" << true;
        QTest::newRow("Nordic") << "Ødegård Ærø" << "ØDEGÅRD ærø" << true;
        QTest::newRow("Polish") << "ŻÓŁĆ Łukasz" << "żółć ŁUKASZ" << true;
        // Capital sigma has two small forms, σ and, at a word's end, ς. Case folding turns all
        // three into σ; merely making letters small would leave a typed ς unlike a σ.
        QTest::newRow("Greek") << "ΣΩΚΡΆΤΗΣ" << "σωκράτης" << true;
        QTest::newRow("German") << "Müller Jürgen" << "MÜLLER" << true;
        QTest::newRow("accent not dropped") << "Niccolò" << "NICCOLO" << false;
        QTest::newRow("words in another order") << "CANTÙ Nicolò" << "nicolò cantù" << false;
        // Words must follow one another but need not touch: "luigi" lies between the two.
        QTest::newRow("words apart") << "Cantù Luigi Nicolò" << "cantù nicolò" << true;
        QTest::newRow("two letters") << "Dell'Ò Maria" << "'ò" << true;
        // A typed word may be part of a stored one: after "volontario", the "4" is found inside
        // "14".
        QTest::newRow("a word of one letter after another")
            << "Volontario 14" << "VOLONTARIO 4" << true;
        // The only "1" comes after "volontario", so nothing is left to match the second word.
        QTest::newRow("a word of one letter not after it") << "Volontario 14" << "1 volontario"
                                                           << false;
        // Each typed word is exactly three letters, hence a single trigram, and that one holds the
        // accented letter.
        QTest::newRow("trigrams beside an accented letter") << "Località Nòvi" << "ITÀ NÒV" << true;
        QTest::newRow("every trigram held, not in a row") << "Mario Rossi" << "ariossi" << false;
        // 6 + 300 + 7 = 313 characters, with the last word starting at index 307.
        const QString longName = QStringLiteral("Rossi ") + QString(300, QChar('x')) +
                                 QStringLiteral(" Ultimà");
        QTest::newRow("longer than the trigrams reach, end") << longName << "x ULTIMÀ" << true;
        QTest::newRow("longer than the trigrams reach, absent") << longName << "ultimo" << false;
        // 249 + 3 = 252 characters; the match takes the last four, indexes 248 to 251, and so
        // straddles the run of y and the "Abc".
        QTest::newRow("length at the trigrams' reach")
            << QString(249, QChar('y')) + QStringLiteral("Abc") << "yabc" << true;
    }
    void everyLetterIsFoldedAlike()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        addRow(addRia(QStringLiteral("7"), QStringLiteral("2025-02-03")), stored);
        // A bystander that no typed text matches: finding it as well would fail the row, whether
        // "found" is true or false.
        addRow(addRia(QStringLiteral("8"), QStringLiteral("2025-02-04")), QStringLiteral("Rossi Mario"));
        QCOMPARE(numbersFound(typed), found ? QStringList{"7"} : QStringList{});
    }

    // Whatever is typed, the RIAs listed are those whose texts, every letter folded, hold the
    // words in their order: as if each stored text were compared whole.
    void findsWhatComparingEveryTextFinds()
    {
        // "x%y_z\w" holds the wildcards of SQL's LIKE and a backslash. Typed alone, "%", "_" and
        // "\" must each find only that text, RIA 1015, and not everything.
        const QStringList stored{
            "Rossi Mario", "ROSSI  mario", "Rossini Maria", "Verdi Anna", "CANTÙ Nicolò",
            "Cantù", "Ødegård Ærø", "ΣΩΚΡΆΤΗΣ", "Località 77", "Località 177", "Molare",
            "Rocca Grimalda", "Dell'Ò Maria", "ab", "Abc", "x%y_z\\w",
            QStringLiteral("Lungo ") + QString(260, QChar('o')) + QStringLiteral(" Fine"),
            "ALLERTA IDROGEOLOGICA", "Müller Jürgen"};
        // Numbers run from 1000 to 1018 and dates from 2024-01-01 to 2024-01-19, so a later text
        // is also a newer RIA. The date's day comes from the index, which limits the list to 31
        // texts. The town is left empty because the comparison below does not look at it.
        for (qsizetype i = 0; i < stored.size(); ++i)
            addRow(addRia(QString::number(1000 + i), QStringLiteral("2024-01-%1").arg(i + 1, 2, 10,
                                                                                    QChar('0'))),
                   stored[i], QString());
        const QStringList typed{"rossi", "ROSSI MARIO", "ross mar", "mario rossi", "ssi",
                                "cantù", "CANTÙ NICOLÒ", "ù", "ødegård", "σωκ", "77",
                                "località 1", "localita", "ab", "abc", "bc", "%", "_",
                                "x%y", "\\", "oooo fine", "fine", "idro", "RTA IDRO",
                                "jürgen", "ller j", "a", "zzz", "o m"};
        for (const QString& text : typed) {
            // simplified() trims the ends and joins runs of spaces, so the split yields no empty
            // word.
            const QStringList words = text.simplified().toCaseFolded().split(QChar(' '));
            const auto holds = [&](const QString& candidate) {
                const QString folded = candidate.toCaseFolded();
                qsizetype from = 0;
                for (const QString& word : words) {
                    const qsizetype at = folded.indexOf(word, from);
                    if (at < 0)
                        return false;
                    // The next word is sought after the end of this one. "ross mar" in "rossini
                    // maria": "ross" at 0, on from 4, "mar" at 8. Taking the earliest place is
                    // enough, as it leaves the most text for the words to come.
                    from = at + word.size();
                }
                return true;
            };
            QStringList expected;
            // Backwards, because the search lists the newest RIA first.
            for (qsizetype i = stored.size() - 1; i >= 0; --i) {
                // A RIA is found by its number and its row's type too.
                const QString number = QString::number(1000 + i);
                // Each text is tried alone, so words cannot be shared out between name and number.
                // Typing "a" expects all 19 RIAs, through "ALTRO".
                if (holds(stored[i]) || holds(number) || holds(QStringLiteral("ALTRO")))
                    expected << number;
            }
            QVERIFY2(numbersFound(text) == expected,
                     qPrintable(QStringLiteral("\"%1\": found %2, held by %3")
                                    .arg(text, numbersFound(text).join(QChar(' ')),
                                         expected.join(QChar(' ')))));
        }
    }

    // Each write of the rows leaves the search's tables as a fill from the rows would, and the
    // search and the names' list answer from them.
    void triggersKeepTheTablesInStep()
    {
        const qint64 first = addRia(QStringLiteral("1"), QStringLiteral("2025-01-10"));
        const qint64 second = addRia(QStringLiteral("2"), QStringLiteral("2025-01-20"));
        const qint64 rossi = addRow(first, QStringLiteral("Rossi Mario"));
        addRow(first, QStringLiteral("ROSSI  mario"), QStringLiteral("Molare"));
        const qint64 verdi = addRow(second, QStringLiteral("Verdi Anna"));
        addRow(second, QStringLiteral("Rossi Mario"), QStringLiteral("Ovada"));
        verifyInStep("added");
        QCOMPARE(numbersFound(QStringLiteral("rossi")), (QStringList{"2", "1"}));
        // Three rows, two spellings, one name: capitals and double spaces do not make another
        // volunteer.
        QCOMPARE(VolunteerNames::all(db()), (QStringList{"Rossi Mario", "Verdi Anna"}));

        exec(db(), "UPDATE TabellaRIAdettagli SET CognomeNome = 'Cantù Nicolò' WHERE ID = ?", {verdi});
        verifyInStep("name changed");
        QCOMPARE(numbersFound(QStringLiteral("CANTÙ")), QStringList{"2"});
        // The old name must leave the index, not just the new one enter it.
        QCOMPARE(numbersFound(QStringLiteral("verdi")), QStringList{});

        exec(db(), "UPDATE TabellaRIAdettagli SET IDria = ?, LuogoInterventoComune = '' WHERE ID = ?",
             {second, rossi});
        verifyInStep("row moved to another RIA");
        // RIA 1 keeps its other row, the one in Molare, which this update did not touch.
        QCOMPARE(numbersFound(QStringLiteral("molare")), QStringList{"1"});

        exec(db(), "UPDATE TabellaRIAdettagli SET Localita = ? WHERE ID = ?",
             {QString(300, QChar('L')) + QStringLiteral(" Coda"), verdi});
        verifyInStep("a text longer than the trigrams reach");
        QCOMPARE(numbersFound(QStringLiteral("ll coda")), QStringList{"2"});
        // NULL rather than an empty text: the triggers must cope with a column that has no value.
        exec(db(), "UPDATE TabellaRIAdettagli SET Localita = NULL WHERE ID = ?", {verdi});
        verifyInStep("the long text gone");
        QCOMPARE(numbersFound(QStringLiteral("ll coda")), QStringList{});

        exec(db(), "UPDATE TabellaRIA SET NumRIA = '0012' WHERE IDria = ?", {first});
        verifyInStep("number changed");
        // Numbers are stored as text, so the leading zeros count and part of a number is enough.
        QCOMPARE(numbersFound(QStringLiteral("001")), QStringList{"0012"});

        exec(db(), "DELETE FROM TabellaRIAdettagli WHERE IDria = ?", {first});
        exec(db(), "DELETE FROM TabellaRIA WHERE IDria = ?", {first});
        verifyInStep("RIA deleted");
        QCOMPARE(numbersFound(QStringLiteral("molare")), QStringList{});
        QCOMPARE(numbersFound(QStringLiteral("0012")), QStringList{});
        // "Rossi Mario" outlives RIA 1 because RIA 2 holds two such rows, one of them moved there
        // above. "Cantù Nicolò" is the former Verdi row.
        QCOMPARE(VolunteerNames::all(db()), (QStringList{"Cantù Nicolò", "Rossi Mario"}));

        exec(db(), "DELETE FROM TabellaRIAdettagli");
        exec(db(), "DELETE FROM TabellaRIA");
        verifyInStep("all deleted");
        // verifyInStep() only shows that both sides agree; this shows that nothing at all is left,
        // such as a name with a count of zero.
        QCOMPARE(derivedRows(), QStringList{});
        QCOMPARE(VolunteerNames::all(db()), QStringList{});
    }

    // A register of version 3 holds the rows alone: opening it builds the search's tables
    // from them, and the search and the names' list find what it holds.
    void aVersion3RegisterGetsTheTablesOnOpening()
    {
        const qint64 ria = addRia(QStringLiteral("31"), QStringLiteral("2024-03-01"));
        {
            Transaction earlier(db());
            // The triggers go first: left in place, they would make the insert below write to
            // tables that are gone.
            SearchTables::dropTriggers(db());
            for (const QString& table : SearchTables::names())
                exec(db(), QStringLiteral("DROP TABLE %1").arg(table));
            exec(db(), "DROP INDEX RIAPerData");
            Dialect::setSchemaVersion(db(), 3);
            earlier.commit();
        }
        // Written with no triggers in place, so only the upgrade can bring these rows into the
        // search.
        exec(db(), "INSERT INTO TabellaRIAdettagli (IDria, TrimID, CognomeNome, Localita) VALUES "
                   "(?, 1, 'CANTÙ Nicolò', 'Costa'), (?, 1, 'cantù nicolò', 'Costa')",
             {ria, ria});
        // Closed explicitly, since assigning alone would open the second connection while the
        // first was still open.
        connection_.reset();
        connection_ = RegisterConnection::open(register_->address());
        QCOMPARE(Dialect::schemaVersion(db()), kSchemaVersion);
        QCOMPARE(numbersFound(QStringLiteral("Cantù NICOLÒ")), QStringList{"31"});
        QCOMPARE(numbersFound(QStringLiteral("costa")), QStringList{"31"});
        QCOMPARE(VolunteerNames::all(db()), QStringList{"CANTÙ Nicolò"});
        // The triggers came with the tables.
        addRow(ria, QStringLiteral("Bianchi Luca"));
        verifyInStep("written after the upgrade");
        QCOMPARE(numbersFound(QStringLiteral("bianchi")), QStringList{"31"});
    }

    // A register of version 7 has the search's texts without their trigrams: opening it fills
    // them from the texts on record, and their triggers follow the writes after.
    void aVersion7RegisterGetsTheTrigramsOnOpening()
    {
        const qint64 ria = addRia(QStringLiteral("71"), QStringLiteral("2024-07-01"));
        // Written while all triggers are in place, so its text is on record before the trigrams
        // are dropped.
        addRow(ria, QStringLiteral("CANTÙ Nicolò"), QStringLiteral("Rocca Grimalda"));
        {
            Transaction earlier(db());
            SearchTables::dropTriggers(db());
            for (const QString& table : {QStringLiteral("TrigrammiRicerca"),
                                         QStringLiteral("PosizioniTesto")})
                exec(db(), QStringLiteral("DROP TABLE %1").arg(table));
            exec(db(), "DROP INDEX TestiLunghi");
            // dropTriggers() took them all, so those that keep the texts are put back. Left out
            // are the ones on TestiRicerca and the function ricercatrigrammi, which would write to
            // the dropped tables.
            for (const QString& statement : SearchTables::triggerStatements(Dialect::engineOf(db())))
                if (!statement.contains(QStringLiteral("ON TestiRicerca")) &&
                    !statement.contains(QStringLiteral("FUNCTION ricercatrigrammi")))
                    exec(db(), statement);
            Dialect::setSchemaVersion(db(), 7);
            earlier.commit();
        }
        // Only the text triggers see this row, so its trigrams too must come from the upgrade.
        addRow(ria, QStringLiteral("Bianchi Luca"), QStringLiteral("Molare"));
        connection_.reset();
        connection_ = RegisterConnection::open(register_->address());
        QCOMPARE(Dialect::schemaVersion(db()), kSchemaVersion);
        QCOMPARE(numbersFound(QStringLiteral("cantù nicolò")), QStringList{"71"});
        QCOMPARE(numbersFound(QStringLiteral("grimal")), QStringList{"71"});
        QCOMPARE(numbersFound(QStringLiteral("bianchi")), QStringList{"71"});
        verifyInStep("upgraded");
        // Tells the triggers the upgrade installed from its one-time fill: this row came after it.
        addRow(ria, QStringLiteral("Neri Paola"), QStringLiteral("Ovada"));
        verifyInStep("written after the upgrade");
        QCOMPARE(numbersFound(QStringLiteral("neri pa")), QStringList{"71"});
    }
};

QTEST_GUILESS_MAIN(SearchIndexTest)
#include "SearchIndexTest.moc"
