/*
 * Checks how a period is put into words: the months shown for a period number, and the ready-made
 * description of each quarter. The first is driven by a table of number, picked months and
 * description, the second by four direct calls. Neither needs a window or a register.
 */
#include "quarter/PeriodChoices.h"

#include <QTest>

using namespace brevandia;

class PeriodChoicesTest : public QObject
{
    Q_OBJECT

private slots:
    void statementMonths_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("months");

        QTest::newRow("first quarter") << 1 << "" << "" << "" << "Gen. / Mar.";
        QTest::newRow("fourth quarter") << 4 << "" << "" << "qualunque" << "Ott. / Dic.";
        // Quarters 1 to 4 take their months from the number alone, so Feb. and Apr. have no effect
        // on quarter 2.
        QTest::newRow("a quarter ignores a range left in the frame")
            << 2 << "Feb." << "Apr." << "" << "Apr. / Giu.";
        QTest::newRow("other period, range picked") << 5 << "Feb." << "Apr."
                                                    << "Periodo di riferimento da Gen. a Mar. 2025"
                                                    << "Feb. / Apr.";
        // Period 5 uses the picked range only when both ends are there; otherwise the description
        // stands in for it, as in the next row with a start alone.
        QTest::newRow("other period, loaded only")
            << 5 << "" << "" << "Periodo di riferimento da Gen. a Mar. 2025"
            << "Periodo di riferimento da Gen. a Mar. 2025";
        QTest::newRow("other period, start only") << 5 << "Feb." << "" << "Descritto"
                                                  << "Descritto";
        // Number 0 gives an empty text even with a range and a description at hand.
        QTest::newRow("no period") << 0 << "Feb." << "Apr." << "Descritto" << "";
    }

    void statementMonths()
    {
        QFETCH(int, number);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, description);
        QFETCH(QString, months);
        QCOMPARE(PeriodChoices::statementMonths(number, first, last, description), months);
    }

    void quarterDescriptions()
    {
        QCOMPARE(PeriodChoices::quarterDescription(1, "2025"),
                 QStringLiteral("1 Trimestre Gen. / Mar. 2025"));
        QCOMPARE(PeriodChoices::quarterDescription(2, "2025"),
                 QStringLiteral("2 Trimestre Apr. / Giu. 2025"));
        QCOMPARE(PeriodChoices::quarterDescription(3, "2025"),
                 QStringLiteral("3 Trimestre Lug. / Set. 2025"));
        QCOMPARE(PeriodChoices::quarterDescription(4, "2025"),
                 QStringLiteral("4 Trimestre Ott. / Dic. 2025"));
    }
};

// Only strings are compared, so no application object is created.
QTEST_APPLESS_MAIN(PeriodChoicesTest)
#include "PeriodChoicesTest.moc"
