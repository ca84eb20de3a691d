/*
 * Checks the yearly summary of a register against the statements of the same periods: the totals
 * that readSummary works out must equal, to the cent, what readStatementInputs gives period by
 * period. Most checks read one register, filled once before the first of them, and take their
 * expected figures from the rows SummaryRegister::fill puts there, so a change to those rows moves
 * the numbers here. Checks that need other rows or an older register build one of their own, which
 * keeps the shared figures intact. The last checks cover what summaries rest on: indexes, an ended
 * transaction and the reading of stored hours.
 */
#include "SummaryFixture.h"

#include "config/ConnectionSettings.h"
#include "data/engine/RegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/readers/SummaryTables.h"
#include "data/tables/VolunteerRegister.h"
#include "data/values/FiscalCode.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/StatementInputs.h"
#include "support/TestFolder.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;
using namespace brevandia::test;

// QTest::addColumn and QFETCH carry the range through Qt's meta type system, which needs this
// declaration. The macro specialises a Qt template, so it stands outside the unnamed namespace and
// gives the type's full name.
Q_DECLARE_METATYPE(brevandia::PeriodRange)

namespace {

// The pointer leads into the caller's list and holds only while that list lives unchanged, so the
// summary has to be kept in a variable. The match is exact, capitals and blanks included; null
// when no line has the name.
const ServiceLine* lineNamed(const QList<ServiceLine>& lines, const QString& name)
{
    for (const ServiceLine& line : lines)
        if (line.name == name)
            return &line;
    return nullptr;
}

} // namespace

// The register in folder_ lives as long as the test object and is shared by the test functions,
// which Qt Test runs in the order they are declared.
class SummaryTotalsTest : public QObject
{
    Q_OBJECT

    TestFolder folder_;

    // What the statements of the range's periods print, added up: contribution and costs.
    std::pair<Amount, Amount> statementTotals(const RegisterSummary& summary)
    {
        // The statements are read from the same folder and database as the summary, so both sides
        // start from the same rows.
        const ConnectionSettings settings = ConnectionSettings::read(folder_.path());
        Amount contribution;
        Amount costs;
        for (const SummaryPeriod& period : summary.periods) {
            // Only the ids of summary.periods are used, none of the summary's own sums, so the two
            // sides of a comparison stay independent. Each id must belong to folder_'s register:
            // the request is dereferenced without a check.
            const StatementInputs inputs = readStatementInputs(
                folder_.path(), settings, folder_.db(),
                *statementRequestForPeriod(folder_.db(), period.id));
            // The statement gives its figures as text; they are parsed back to amounts so that
            // several periods can be added.
            contribution += *Amount::parse(inputs.reimbursable);
            costs += *Amount::parse(inputs.declaredCosts);
        }
        return {contribution, costs};
    }

private slots:
    // Qt Test calls this once, before the first test function. Filling again would double the rows
    // and with them every sum expected below.
    void initTestCase()
    {
        SummaryRegister(folder_.db()).fill();
    }

    // Qt Test finds the rows for a test by this name: the function's own name with _data after it.
    // The test then runs once for each row.
    void totalsEqualTheStatementsOfTheSamePeriods_data()
    {
        QTest::addColumn<PeriodRange>("range");
        QTest::addColumn<int>("periods");
        // Four periods, not five: 2025 has quarters 1, 2 and 4 and the "Altro periodo". The third
        // quarter is missing on purpose.
        QTest::newRow("year with quarters and another period") << PeriodRange::wholeYear("2025") << 4;
        QTest::newRow("year of one quarter") << PeriodRange::wholeYear("2026") << 1;
        // Number 5, the "Altro periodo", comes after quarter 4 of its year, so this range takes
        // 2025's 2, 4 and 5 and then 2026's 1.
        QTest::newRow("range across two years") << PeriodRange{"2025", 2, "2026", 1} << 4;
        QTest::newRow("one quarter") << PeriodRange{"2025", 4, "2025", 4} << 1;
        QTest::newRow("year without periods") << PeriodRange::wholeYear("2024") << 0;
    }
    void totalsEqualTheStatementsOfTheSamePeriods()
    {
        QFETCH(PeriodRange, range);
        QFETCH(int, periods);
        const RegisterSummary summary = readSummary(folder_.db(), range);
        // The number of periods comes first because a summary that found no periods would give
        // zero on both sides and pass the comparisons below.
        QCOMPARE(summary.periods.size(), periods);
        const auto [contribution, costs] = statementTotals(summary);
        // For 2025 the seeded reimbursements are 38,33 + 40,00 + 20,00 + 40,00 + 6,67 + 20,00 =
        // 165,00, the row without one adding nothing. The costs are 120,50 + 30,00 + 9,99 + 0,01 =
        // 160,50; the 7,77 filed under the missing third quarter stays out.
        QCOMPARE(summary.volunteerTotal.total.reimbursement.text(), contribution.text());
        QCOMPARE(summary.typeTotal.total.reimbursement.text(), contribution.text());
        QCOMPARE(summary.categoryTotal.total.text(), costs.text());

        // The volunteers' lines and the types' lines add up to the same total.
        Amount byVolunteer;
        for (const ServiceLine& line : summary.volunteers)
            byVolunteer += line.total.reimbursement;
        Amount byType;
        for (const ServiceLine& line : summary.types)
            byType += line.total.reimbursement;
        QCOMPARE(byVolunteer.text(), contribution.text());
        QCOMPARE(byType.text(), contribution.text());
    }

    void eachQuarterEqualsItsOwnStatement()
    {
        const RegisterSummary summary = readSummary(folder_.db(), PeriodRange::wholeYear("2025"));
        for (const SummaryPeriod& period : summary.periods) {
            // The copy is cut down to one period so that statementTotals reads that single
            // statement; its other figures still cover the year and are not looked at.
            RegisterSummary one = summary;
            one.periods = {period};
            const auto [contribution, costs] = statementTotals(one);
            // Columns count from 0 and periods from 1: quarter 4 is column 3, and the "Altro
            // periodo", number 5, is column 4.
            const int column = period.number - 1;
            QCOMPARE(summary.volunteerTotal.quarters[column].reimbursement.text(),
                     contribution.text());
            QCOMPARE(summary.categoryTotal.quarters[column].text(), costs.text());
        }
        // Column 2 is the third quarter, which the loop never reaches because it has no period. It
        // must be there and read zero, even though an expense of 7,77 is filed under it.
        QCOMPARE(summary.volunteerTotal.quarters[2].reimbursement.text(), QStringLiteral("0,00"));
        QCOMPARE(summary.categoryTotal.quarters[2].text(), QStringLiteral("0,00"));
    }

    void volunteersAreCountedOncePerPerson()
    {
        const RegisterSummary summary = readSummary(folder_.db(), PeriodRange::wholeYear("2025"));
        QStringList names;
        for (const ServiceLine& line : summary.volunteers)
            names << line.name;
        // Two spellings of one name are one line, named as most rows spell it.
        QCOMPARE(names, QStringList({"Niccolò Bianchi", "Rossi Mario", "Verdi Anna"}));

        // QCOMPARE leaves the function when it fails, so past the comparison of names the three
        // volunteers' pointers cannot be null.
        const ServiceLine* rossi = lineNamed(summary.volunteers, "Rossi Mario");
        QCOMPARE(rossi->quarters[0].rias, 2);
        // 05.45.00 and 02.30.00 make 345 + 150 = 495 minutes; the second row is spelled "ROSSI
        // mario", with two blanks, and must still count here.
        QCOMPARE(rossi->quarters[0].minutes, 5 * 60 + 45 + 2 * 60 + 30);
        QCOMPARE(rossi->quarters[0].reimbursement.text(), QStringLiteral("58,33"));
        QCOMPARE(rossi->quarters[1].rias, 1);
        QCOMPARE(rossi->total.rias, 3);
        QCOMPARE(rossi->total.minutes, 855);
        // Hours are shown as a decimal fraction, not as hours and minutes: 855 / 60 = 14,25, which
        // is 14 hours and 15 minutes.
        QCOMPARE(hoursText(rossi->total.minutes), QStringLiteral("14,25"));

        const ServiceLine* bianchi = lineNamed(summary.volunteers, "Niccolò Bianchi");
        // The row with empty hours and no reimbursement still counts as a service, but adds
        // neither minutes nor money.
        QCOMPARE(bianchi->total.services, 2);
        QCOMPARE(bianchi->total.minutes, 7 * 60);
        QCOMPARE(bianchi->total.reimbursement.text(), QStringLiteral("40,00"));

        const ServiceLine* verdi = lineNamed(summary.volunteers, "Verdi Anna");
        QCOMPARE(verdi->quarters[3].minutes, 70);
        QCOMPARE(verdi->quarters[4].rias, 1); // "Altro periodo" has a column of its own

        // Two volunteers on one RIA make one RIA of the total.
        QCOMPARE(summary.volunteerTotal.quarters[0].rias, 2);
        QCOMPARE(summary.volunteerTotal.quarters[0].services, 4);
        // Rossi 855, Bianchi 420 and Verdi 70 + 180 make 1525 minutes. The nine hours filed under
        // period 999 are not among them.
        QCOMPARE(summary.volunteerTotal.total.minutes, 855 + 420 + 70 + 180);

        const ServiceLine* alert = lineNamed(summary.types, "ALLERTA IDROGEOLOGICA");
        // Rossi and Bianchi served on the same RIA in the first quarter: one RIA, two services.
        // The RIA of May makes the total two.
        QCOMPARE(alert->quarters[0].rias, 1);
        QCOMPARE(alert->quarters[0].services, 2);
        QCOMPARE(alert->total.rias, 2);
    }

    // Rows linked to a person of the register of volunteers are that person's line, whatever
    // they spell, with the unlinked rows of the name when no one else has it; the rows of a
    // name two people share, not linked, stay a line of the name.
    void volunteersGroupByTheRegistersPerson()
    {
        TestFolder folder;
        QSqlDatabase db = folder.db();
        SummaryRegister seed(db);
        const qint64 period = seed.period("2026", 1);
        const qint64 ria = seed.ria("2026", 1, "1", "2026-02-01");
        // The codes below have fifteen characters and get their check character here. An empty
        // code stays empty, so a person can be enrolled without one.
        const auto enrol = [&](const QString& surname, const QString& name, const QString& code) {
            VolunteerFacts facts;
            facts.surname = surname;
            facts.name = name;
            facts.fiscalCode = code.isEmpty() ? code : code + FiscalCode::checkCharacter(code);
            facts.serviceBegan = QDate(2025, 1, 1);
            return VolunteerRegister::enrol(db, facts);
        };
        const qint64 rossi = enrol("Rossi", "Mario", "");
        const qint64 neri1 = enrol("Neri", "Paolo", "NRIPLA70A01D969");
        const qint64 neri2 = enrol("Neri", "Paolo", "NRIPLA85B02D969");
        // An empty QVariant as person is stored as NULL, which makes the row unlinked.
        const auto row = [&](const QString& name, const QVariant& person, const QString& hours,
                             qint64 cents) {
            exec(db,
                 "INSERT INTO TabellaRIAdettagli (IDria, TrimID, DataAgg, CognomeNome, TotaleOre, "
                 "Rimborso, IDvolontario) VALUES (?, ?, '2026-02-01', ?, ?, ?, ?)",
                 {ria, period, name, hours, cents, person});
        };
        row("Rossi Mario", rossi, "06.00", 4000);
        row("M. Rossi", rossi, "02.00", 1333);
        row("ROSSI MARIO", QVariant(), "01.00", 667);
        row("Neri Paolo", neri1, "03.00", 2000);
        row("Neri Paolo", neri2, "04.00", 2667);
        row("NERI PAOLO", QVariant(), "01.00", 667);
        row("Gialli Ugo", QVariant(), "02.00", 1333);

        const RegisterSummary summary = readSummary(db, PeriodRange::wholeYear("2026"));
        QStringList names;
        for (const ServiceLine& line : summary.volunteers)
            names << QStringLiteral("%1 %2").arg(line.name).arg(line.total.minutes);
        // Told apart by the register's number: a summary carries no codice fiscale.
        QCOMPARE(names, (QStringList{"Gialli Ugo 120", "NERI PAOLO 60",
                                     QStringLiteral("Neri Paolo (n. %1) 180").arg(neri1),
                                     QStringLiteral("Neri Paolo (n. %1) 240").arg(neri2),
                                     "Rossi Mario 540"}));
        // Linked rows of 360 and 120 minutes, one of them spelled "M. Rossi", and the unlinked 60
        // make the 540 above. The money is 40,00 + 13,33 + 6,67 = 60,00.
        const ServiceLine* mario = lineNamed(summary.volunteers, "Rossi Mario");
        QCOMPARE(mario->total.services, 3);
        QCOMPARE(mario->total.reimbursement.text(), QStringLiteral("60,00"));
        QCOMPARE(summary.volunteerTotal.total.services, 7);
    }

    void categoriesKeepTheirCodes()
    {
        const RegisterSummary summary = readSummary(folder_.db(), PeriodRange::wholeYear("2025"));
        QCOMPARE(summary.categories.size(), 2);
        QCOMPARE(summary.categories[0].code, QStringLiteral("CodiceA2"));
        // 120,50 of the first quarter and 9,99 of the fourth.
        QCOMPARE(summary.categories[0].total.text(), QStringLiteral("130,49"));
        // Titled by the statement's row the code feeds, not by its items' text.
        QCOMPARE(summary.categories[1].description,
                 QStringLiteral("B.1) Personale interno- Retribuzioni ed oneri"));
        QCOMPARE(summary.categories[1].quarters[4].text(), QStringLiteral("0,01"));
    }

    // Two categories may share a code, and items keep the text they were filed with: a code's
    // line is titled by the row it feeds, else by its first category, else by its items.
    void categoryLinesAreTitledByCode()
    {
        TestFolder folder;
        const QSqlDatabase db = folder.db();
        SummaryRegister seed(db);
        // Expenses count only when their year and number have a period on record; without this
        // line there would be no categories to title.
        seed.period("2027", 1);
        // The order of insertion matters: "Cancelleria" goes in before "Toner" and so titles X1,
        // although an item of X1 says "Toner".
        for (const auto& [code, description] : QList<std::pair<QString, QString>>{
                 {"CodiceA8", "Assicurazione mezzi"},
                 {"X1", "Cancelleria"},
                 {"CodiceA8", "Assicurazione volontari"},
                 {"X1", "Toner"}})
            exec(db, "INSERT INTO TabellaCategoriaSpesa (CodiceCategoria, DescrizioneCategoria, "
                     "SpeseAnnue) VALUES (?, ?, 0)",
                 {code, description});
        seed.expense("2027", 1, "CodiceA8", "Assicurazione volontari", 100);
        seed.expense("2027", 1, "CodiceA8", "Zeta polizza", 100);
        seed.expense("2027", 1, "X1", "Toner", 100);
        seed.expense("2027", 1, "X1", "Zeta carta", 100);
        // A code that no category has any more, its items of two texts.
        seed.expense("2027", 1, "Y9", "Spesa vecchia", 100);
        // This text and the next differ only in a capital and a blank at the end, so they count as
        // one. The title joins the different texts in alphabetical order, not in the order they
        // were filed.
        seed.expense("2027", 1, "Y9", "Altra spesa", 100);
        seed.expense("2027", 1, "Y9", "altra spesa ", 100);

        QStringList titles;
        // The loop names a member of the returned summary directly, which keeps the whole
        // temporary alive until the loop ends. A function call in between would not.
        for (const ExpenseLine& line : readSummary(db, PeriodRange::wholeYear("2027")).categories)
            titles << line.code + QStringLiteral(": ") + line.description;
        QCOMPARE(titles, QStringList({"CodiceA8: A.8) Assicurazioni e fideiussioni",
                                      "X1: Cancelleria", "Y9: Altra spesa / Spesa vecchia"}));
    }

    // A register of the previous version gets the summaries' indexes when it is opened, and
    // its figures stay as they were.
    void earlierRegisterGetsTheIndexes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("precedente.sqlite"));
        createRegister(path);
        const QStringList indexes{"DettagliPerPeriodoENome", "DettagliPerPeriodoETipo",
                                  "DettagliPerNome"};
        const auto present = [&](const QSqlDatabase& db) {
            return scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                             "'index' AND name IN (?, ?, ?)"),
                          {indexes[0], indexes[1], indexes[2]})
                .toInt();
        };
        {
            // The first connection lives only inside this block, so it is gone before the file is
            // opened again below.
            const auto connection = RegisterConnection::open(path);
            const QSqlDatabase db = connection->database();
            QCOMPARE(present(db), 3);
            SummaryRegister(db).fill();
            for (const QString& index : indexes)
                exec(db, QStringLiteral("DROP INDEX %1").arg(index));
            // Dropping the indexes alone would leave the file marked as current. The lower number
            // makes it an earlier register, which the next opening must raise to kSchemaVersion.
            exec(db, QStringLiteral("PRAGMA user_version = 2"));
        }
        const auto connection = RegisterConnection::open(path);
        const QSqlDatabase db = connection->database();
        QCOMPARE(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);
        QCOMPARE(present(db), 3);
        // The untouched register in folder_ was filled with the same rows and serves as the
        // measure for the upgraded one.
        QCOMPARE(readSummary(db, PeriodRange::wholeYear("2025")).volunteerTotal.total.reimbursement,
                 readSummary(folder_.db(), PeriodRange::wholeYear("2025"))
                     .volunteerTotal.total.reimbursement);
    }

    // The summary reads in a transaction of its own and ends it: the window's next write on the
    // same connection starts as usual.
    void leavesTheConnectionReadyForWrites()
    {
        readSummary(folder_.db(), PeriodRange::wholeYear("2025"));
        // SQLite does not nest transactions, so one left open by readSummary would stand in the
        // way of this one.
        Transaction write(folder_.db());
        exec(folder_.db(), "UPDATE TabellaAssociazione SET Note = 'dopo il riepilogo' WHERE ID = 1");
        write.commit();
        QCOMPARE(scalar(folder_.db(), "SELECT Note FROM TabellaAssociazione WHERE ID = 1").toString(),
                 QStringLiteral("dopo il riepilogo"));
    }

    void hoursTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("with seconds") << "05.45.00" << qint64(345);
        QTest::newRow("without seconds") << "05.45" << qint64(345);
        QTest::newRow("colon") << "5:45" << qint64(345);
        QTest::newRow("empty") << "" << qint64(0);
        // Text that is not a time counts as zero minutes and raises no error.
        QTest::newRow("a date") << "01/02/2025" << qint64(0);
        // The part after the point is minutes, never a fraction of an hour: 05.75 is refused, not
        // read as five and three quarter hours.
        QTest::newRow("minutes past 59") << "05.75" << qint64(0);
        QTest::newRow("blanks around") << " 23.59 " << qint64(23 * 60 + 59);
    }
    void hoursTexts()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, minutes);
        QCOMPARE(minutesOfHoursText(stored), minutes);
    }
};

QTEST_GUILESS_MAIN(SummaryTotalsTest)
#include "SummaryTotalsTest.moc"
