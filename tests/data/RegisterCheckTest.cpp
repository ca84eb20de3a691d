/*
 * Builds small registers, runs SQL on them and compares the list of texts from registerProblems
 * with what is expected. Each test run starts from filledRegister, whose rows agree with one
 * another, so a reported problem comes from the statements run afterwards. One test makes complete
 * changes and expects an empty list; the other is data-driven and stops a change partway, then
 * looks for one exact problem text. The expected texts quote keys set or generated in
 * filledRegister, so changing its rows means changing them too.
 */
#include "data/register/RegisterCheck.h"
#include "data/engine/VolunteerTriggers.h"
#include "data/tables/VolunteerRegister.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/Sql.h"
#include "support/TestRegister.h"

#include <QTemporaryDir>
#include <QTest>
#include <list>

using namespace brevandia;

// The register check finds each kind of half-done write that the kill bench looks for.
class RegisterCheckTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    // A list never moves its elements when it grows, so earlier registers stay put. Declared after
    // dir_, it is destroyed first, while the directory still exists.
    std::list<test::TestRegister> registers_;

    // A period of 2026, quarter 1, with one RIA (two detail rows) and one expense item.
    std::unique_ptr<RegisterConnection> filledRegister()
    {
        // The count before insertion names the file, r0.sqlite, then r1.sqlite, so no data row
        // meets the changes of another.
        registers_.emplace_back(dir_.filePath(QStringLiteral("r%1.sqlite").arg(registers_.size())));
        auto connection = RegisterConnection::open(registers_.back().address());
        const QSqlDatabase db = connection->database();
        exec(db, "INSERT INTO TabellaRend (RendID, Anno, TrimID, Periodo) VALUES (7, '2026', 1, '1 Trimestre')");
        exec(db, "INSERT INTO TabellaRIA (IDria, AnnoRIA, TrimID, NumRIA) VALUES (3, '2026', 1, 'R1')");
        // TrimID means two things here: in TabellaRIA it is the period's number (1), in the detail
        // rows it is the period's key, RendID (7).
        for (int person = 0; person < 2; ++person)
            exec(db, "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, Combo1, Localita, KmPartenza) "
                     "VALUES (3, 7, '2026-03-05', 'Sala', 'Borgo', 10)");
        exec(db, "INSERT INTO TabellaSpese (Anno, RendID, TrimID, ImportoSpesa) VALUES ('2026', 7, 1, 1000)");
        VolunteerFacts facts;
        facts.surname = QStringLiteral("Rossi");
        facts.name = QStringLiteral("Mario");
        facts.serviceBegan = QDate(2025, 1, 1);
        // Relies on the fresh table numbering the two detail rows 1 and 2; only the first is
        // linked to the enrolled person.
        exec(db, "UPDATE TabellaRIAdettagli SET IDvolontario = ? WHERE ID = 1",
             {VolunteerRegister::enrol(db, facts)});
        return connection;
    }

private slots:
    void wholeWritesLeaveNoProblem()
    {
        const auto connection = filledRegister();
        const QSqlDatabase db = connection->database();
        QCOMPARE(registerProblems(db), QStringList());
        // A period moved with what it holds, and a header rewritten in all rows.
        exec(db, "UPDATE TabellaRend SET TrimID = 2, Periodo = '2 Trimestre' WHERE RendID = 7");
        exec(db, "UPDATE TabellaRIA SET TrimID = 2");
        exec(db, "UPDATE TabellaSpese SET TrimID = 2");
        // The detail rows' TrimID needs no change, because the period's RendID is still 7 after
        // its number went from 1 to 2.
        exec(db, "UPDATE TabellaRIAdettagli SET Localita = 'Monte', KmPartenza = 12");
        QCOMPARE(registerProblems(db), QStringList());
    }

    void halfWritesAreFound_data()
    {
        QTest::addColumn<QString>("cut"); // the statements that ran before the cut
        QTest::addColumn<QString>("problem");
        QTest::newRow("period moved, its RIAs not")
            << "UPDATE TabellaRend SET TrimID = 2 WHERE RendID = 7; UPDATE TabellaSpese SET TrimID = 2"
            << "RIA fuori da ogni periodo: RIA 3 (2026, 1)";
        // The item still names period 7 by key but carries number 1, while the period now has
        // number 2.
        QTest::newRow("period moved, its items not")
            << "UPDATE TabellaRend SET TrimID = 2 WHERE RendID = 7; UPDATE TabellaRIA SET TrimID = 2"
            << "voce di spesa fuori dal suo periodo: voce 1 del periodo 7";
        // Both detail rows lose their RIA; the expected text names just the first.
        QTest::newRow("RIA deleted, its detail rows not")
            << "DELETE FROM TabellaRIA WHERE IDria = 3"
            << "riga di dettaglio di una RIA che non c'è: dettaglio 1 della RIA 3";
        QTest::newRow("header rewritten in one row of two")
            << "UPDATE TabellaRIAdettagli SET KmPartenza = 11 WHERE ID = 1"
            << "intestazioni diverse nelle righe di una RIA: RIA 3";
        // Only a register of an earlier version, without the unique index, can hold it.
        QTest::newRow("period twice")
            << "DROP INDEX PeriodoPerAnnoENumero; "
               "INSERT INTO TabellaRend (Anno, TrimID, Periodo) VALUES ('2026', 1, '1 trimestre')"
            << "due periodi con lo stesso anno e numero: 2026 periodo 1";
        // Only a register kept from before descriptions were kept apart can hold them.
        QTest::newRow("categories that look alike")
            << "INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, DescrizioneCategoria) VALUES "
               "('CodiceD', 'Pubblicità'); INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, "
               "DescrizioneCategoria) VALUES ('CodiceF', ' PUBBLICITÀ')"
            << "categorie con descrizioni che si confondono: ID 1, ID 2";
        QTest::newRow("detail row of a person not in the register of volunteers")
            << "UPDATE TabellaRIAdettagli SET IDvolontario = 9 WHERE ID = 2"
            << "riga di dettaglio di un volontario che non è nel registro dei volontari: "
               "dettaglio 2 del volontario 9";
        // The name goes from Mario to Ugo while the stored fingerprint stays that of the entry as
        // enrolled.
        QTest::newRow("entry of the register of volunteers changed by hand")
            << "(triggers dropped); UPDATE TabellaVolontari SET Nome = 'Ugo'"
            << "registro dei volontari: la voce n. 1 non corrisponde alla sua impronta";
        // The detail rows now say 8, while RIA 3 belongs to the period with RendID 7.
        QTest::newRow("detail rows of another period")
            << "UPDATE TabellaRIAdettagli SET TrimID = 8"
            << "riga di dettaglio di un periodo diverso da quello della sua RIA: dettaglio 1 della RIA 3";
    }

    void halfWritesAreFound()
    {
        QFETCH(QString, cut);
        QFETCH(QString, problem);
        const auto connection = filledRegister();
        const QSqlDatabase db = connection->database();
        // The separator is a semicolon with a space, so no statement may contain that pair inside
        // a literal. The parenthesised marker is not SQL and must match exactly.
        for (const QString& statement : cut.split(QStringLiteral("; ")))
            if (statement == QStringLiteral("(triggers dropped)"))
                VolunteerTriggers::drop(db); // as the engine of the run writes it
            else
                exec(db, statement);
        const QStringList problems = registerProblems(db);
        // Looks for the whole text as one element and allows other problems beside it, since one
        // cut can break several rows.
        QVERIFY2(problems.contains(problem), qPrintable(problems.join(QStringLiteral(" / "))));
    }
};

QTEST_GUILESS_MAIN(RegisterCheckTest)
#include "RegisterCheckTest.moc"
