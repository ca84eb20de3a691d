/*
 * Checks how a stored accounting period becomes a statement request, and how that request becomes
 * the figures, recipients and paths a statement is filled with. The text helper that names the
 * months is tested alone; the other tests build a fresh folder with its own database, so none
 * depends on what another left behind. A request is found by year and label or by key, then passed
 * with the folder, its connection settings and the database to the reader of the inputs. Refusals
 * are expected as a thrown Failure whose description names the reason.
 */
#include "StatementFixture.h"
#include "platform/Failure.h"
#include "statement/RegisterStatementRequest.h"
#include "statement/StatementInputs.h"
#include "statement/StatementMonths.h"

#include <QDir>
#include <QTest>

using namespace brevandia;

// The slots ending in _data supply the rows for the slot of the same name, which Qt Test runs once
// per row. A column's name and type must match the QFETCH or QTEST that reads it.
class StatementRegisterTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix which source wins. A quarter is named from its number alone; period 5 takes the
    // two picked months if both are there, then the range found in the description, then the
    // description as it stands.
    void monthsOfThePeriod_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("months");
        const QString julyToSeptember =
            QStringLiteral("Periodo di riferimento da Lug. a Set. 2025");
        QTest::newRow("first quarter") << 1 << QString() << "" << "" << "Gen. / Mar.";
        // The description and the picked months are both filled here, yet Feb. and Apr. must not
        // leak into a quarter.
        QTest::newRow("fourth quarter, a range left over from another period")
            << 4 << "4 Trimestre Ott. / Dic. 2025" << "Feb." << "Apr." << "Ott. / Dic.";
        QTest::newRow("other months, just picked")
            << 5 << julyToSeptember << "Feb." << "Apr." << "Feb. / Apr.";
        // Half a range is no range: with the last month empty, the picked Feb. is ignored and the
        // description still gives Lug. / Set.
        QTest::newRow("other months, first month alone picked")
            << 5 << julyToSeptember << "Feb." << "" << "Lug. / Set.";
        QTest::newRow("other months, loaded from the register")
            << 5 << julyToSeptember << "" << "" << "Lug. / Set.";
        QTest::newRow("other months, own description")
            << 5 << "Estate 2025" << "" << "" << "Estate 2025";
        // Period 0 gives an empty text even though a description and a full range are at hand.
        QTest::newRow("no period") << 0 << "1 Trimestre" << "Feb." << "Apr." << QString();
    }

    void monthsOfThePeriod()
    {
        QFETCH(int, period);
        QFETCH(QString, description);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, months);
        QCOMPARE(statementMonths(period, description, first, last), months);
    }

    // Two rows share the label 1 Trimestre and differ in year, so a lookup that ignored the year
    // would return the wrong date and figures for one of them.
    void requestComputedFromTheRegister_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("updateDate");
        QTest::addColumn<QString>("contribution");
        QTest::addColumn<QString>("expenses");
        QTest::newRow("quarter") << "2025" << "1 Trimestre" << 1 << "Gen. / Mar." << "10/04/2025"
                                 << "66,67" << "1.486,50";
        QTest::newRow("same label, other year") << "2024" << "1 Trimestre" << 1 << "Gen. / Mar."
                                                << "02/04/2024" << "0,00" << "888,00";
        QTest::newRow("other months") << "2025" << "5 Altro periodo" << 5 << "Lug. / Set."
                                      << "30/09/2025" << "0,00" << "42,00";
    }

    void requestComputedFromTheRegister()
    {
        // Just the two lookup keys are fetched into variables; the expected values stay in their
        // columns and are read by name in the QTEST lines.
        QFETCH(QString, year);
        QFETCH(QString, label);
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        const std::optional<StatementRequest> request =
            statementRequestFromRegister(folder.db(), year, label);
        // QVERIFY leaves the test on failure, so the optional is not dereferenced below when
        // nothing was found.
        QVERIFY(request);
        QCOMPARE(request->year, year);
        QTEST(request->periodNumber, "period");
        QTEST(request->months, "months");
        QTEST(request->updateDate, "updateDate");
        QCOMPARE(request->label, label);
        // The figures are computed from the register when the pages are filled.
        const StatementInputs inputs = readStatementInputs(
            folder.path(), ConnectionSettings::read(folder.path()), folder.db(), *request);
        QTEST(inputs.reimbursable, "contribution");
        QTEST(inputs.declaredCosts, "expenses");
        // The total summed from the expense items and the declared costs must be the same text, or
        // a statement would contradict itself.
        QCOMPARE(inputs.expenses.total.text(), inputs.declaredCosts);
        // The label typed in other case names the same period; by its key the same request.
        const std::optional<StatementRequest> typed =
            statementRequestFromRegister(folder.db(), year, label.toUpper());
        QVERIFY(typed);
        QCOMPARE(typed->periodId, request->periodId);
        const std::optional<StatementRequest> byKey =
            statementRequestForPeriod(folder.db(), request->periodId);
        QVERIFY(byKey);
        QCOMPARE(byKey->year, year);
        QCOMPARE(byKey->months, request->months);
        // Matching forgives letter case but not abbreviation: 1 trim. finds nothing. An unknown
        // label or key gives an empty optional, not a failure.
        QVERIFY(!statementRequestFromRegister(folder.db(), year, QStringLiteral("1 trim.")));
        QVERIFY(!statementRequestForPeriod(folder.db(), 999));
    }

    // The first three rows each spoil one part of an otherwise complete request: the year, the
    // period number or the key. The last keeps the request complete and takes away a table
    // instead.
    void inputsRefused_data()
    {
        QTest::addColumn<qint64>("periodId");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("dropItems");
        QTest::addColumn<QString>("message");
        // The cast is needed because the column is qint64; a plain 11 would be an int, and Qt Test
        // stops on a row whose type differs from its column.
        QTest::newRow("no year") << qint64(11) << "" << 1 << false << "Nessun periodo caricato";
        QTest::newRow("no period number") << qint64(11) << "2025" << 0 << false
                                          << "Nessun periodo caricato";
        QTest::newRow("no stored period") << qint64(0) << "2025" << 1 << false
                                          << "Nessun periodo caricato";
        QTest::newRow("register without items") << qint64(11) << "2025" << 1 << true
                                                << "TabellaSpese";
    }

    void inputsRefused()
    {
        QFETCH(qint64, periodId);
        QFETCH(QString, year);
        QFETCH(int, period);
        QFETCH(bool, dropItems);
        QFETCH(QString, message);
        test::TestFolder folder;
        if (dropItems)
            exec(folder.db(), QStringLiteral("DROP TABLE TabellaSpese"));
        // The fields go by position: key, year, period number, label, months, update date. The
        // three texts stay empty in all rows, so they cannot explain a difference in outcome.
        StatementRequest request{periodId, year, period, QString(), QString(), QString()};
        // Read before the try block, so that a Failure raised by the settings is not mistaken for
        // the expected refusal.
        const ConnectionSettings settings = ConnectionSettings::read(folder.path());
        try {
            readStatementInputs(folder.path(), settings, folder.db(), request);
            QFAIL("no failure");
        } catch (const Failure& failure) {
            // A server names its tables in lower case.
            QVERIFY2(failure.description().contains(message, Qt::CaseInsensitive),
                     qPrintable(failure.description()));
        }
    }

    // The request is written by hand instead of looked up, which tests the reader apart from the
    // lookup. Key 11 must be the key the seed gives to the first quarter of 2025.
    void inputsOfAPeriod()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        test::writeRecipients(folder);
        const StatementRequest request{11, QStringLiteral("2025"), 1, QStringLiteral("1 Trimestre"),
                                       QStringLiteral("Gen. / Mar."), QStringLiteral("10/04/2025")};
        const StatementInputs inputs = readStatementInputs(
            folder.path(), ConnectionSettings::read(folder.path()), folder.db(), request);
        QCOMPARE(inputs.reimbursable, QStringLiteral("66,67"));
        QCOMPARE(inputs.declaredCosts, QStringLiteral("1.486,50"));
        // The order of the lines counts, as do the typographic apostrophe, the degree sign and the
        // accent, which would show a wrong text encoding.
        QCOMPARE(inputs.recipients,
                 QStringList({"Comune di Sant’Agata", "Ufficio Protezione Civile",
                              "Via Roma 3, 2° piano", "00100 Città", "protezione.civile@pec.it"}));
        QCOMPARE(inputs.expenses.byCode.value(QStringLiteral("CodiceA2")).text(),
                 QStringLiteral("150,00"));
        QCOMPARE(inputs.expenses.total.text(), QStringLiteral("1.486,50"));
        // The path is compared, not the image: it must lie in the same folder the inputs were read
        // from.
        QCOMPARE(inputs.signaturePath, QDir(folder.path()).filePath(QStringLiteral("firma.jpg")));
    }
};

// The guiless main needs no display. The moc file is included after it because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(StatementRegisterTest)
#include "StatementRegisterTest.moc"
