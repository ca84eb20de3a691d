/*
 * Checks the text that PeriodChoices::quarterDescription gives for each of the four quarters: the
 * quarter's number, the word Trimestre, its first and last months shortened in Italian, and the
 * year as it was passed in.
 */
#include "data/readers/PeriodChoices.h"

#include <QTest>

using namespace brevandia;

class PeriodChoicesTest : public QObject
{
    Q_OBJECT

private slots:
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

QTEST_APPLESS_MAIN(PeriodChoicesTest)
#include "PeriodChoicesTest.moc"
