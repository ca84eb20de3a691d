// The codice fiscale as the register of volunteers takes it: valid codes in any case, omocodia
// variants, and each kind of mistake refused with a sentence that says what is wrong.
#include "data/values/FiscalCode.h"

#include <QTest>

using namespace brevandia;

// fiscalCodeProblem() returns an empty text for a valid code and a sentence otherwise, so the
// table lists fragments that the sentence must hold.
class FiscalCodeTest : public QObject
{
    Q_OBJECT

private slots:
    void problems_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("problem"); // fragments of the message; empty: valid
        QTest::newRow("valid") << "RSSMRA80A01H501U" << QStringList{};
        QTest::newRow("small letters, blanks") << "  rssmra80a01h501u " << QStringList{};
        QTest::newRow("blanks inside") << "RSSMRA 80A01 H501U" << QStringList{};
        // For a woman the day is raised by 40: 43 is the 3rd.
        QTest::newRow("woman, day 43") << "BNCNNA90B43D969E" << QStringList{};
        // 73 less 40 is 33. The check character H fits the other fifteen, so the day is the one
        // thing wrong.
        QTest::newRow("woman, day 73 is no day") << "BNCNNA90B73D969H"
                                                 << QStringList{"giorno", "73"};
        // In these three rows letters stand for digits: L for 0, M for 1, R for 5, U for 8. Thus
        // 501 becomes 50M, 5LM or RLM, and the check character is worked out again from the
        // letters.
        QTest::newRow("omocodia, last digit") << "RSSMRA80A01H50MM" << QStringList{};
        QTest::newRow("omocodia, two digits") << "RSSMRA80A01H5LMX" << QStringList{};
        QTest::newRow("omocodia, every digit") << "RSSMRAULALMHRLMD" << QStringList{};
        QTest::newRow("wrong check character") << "RSSMRA80A01H501X"
                                               << QStringList{"controllo", "\"X\"", "\"U\""};
        QTest::newRow("omocodia with wrong check") << "RSSMRA80A01H50MU"
                                                   << QStringList{"\"U\"", "\"M\""};
        // Odd and even places weigh a digit differently: "80" counts 19 + 0 and "08" counts 1 + 8,
        // so the check no longer fits.
        QTest::newRow("two characters swapped") << "RSSMRA08A01H501U" << QStringList{"\"U\""};
        QTest::newRow("too short") << "RSSMRA80A01H501" << QStringList{"16 caratteri", "ne ha 15"};
        QTest::newRow("too long") << "RSSMRA80A01H501UU" << QStringList{"16 caratteri", "ne ha 17"};
        QTest::newRow("empty") << "   " << QStringList{"vuoto"};
        // O is not one of the letters that may replace a digit. Places are counted from 1.
        QTest::newRow("letter O for zero") << "RSSMRA8OA01H501U"
                                           << QStringList{"lettera \"O\"", "8°", "cifra"};
        QTest::newRow("letter in the town's digits") << "RSSMRA80A01H5O1I"
                                                     << QStringList{"lettera \"O\"", "14°"};
        QTest::newRow("digit in the surname") << "RSSMR480A01H501U"
                                              << QStringList{"cifra \"4\"", "6°", "lettera"};
        QTest::newRow("digit for the check") << "RSSMRA80A01H5011"
                                             << QStringList{"cifra \"1\"", "16°"};
        // Q is the right check character for this code, as C is in the next row, so the month and
        // the day are what gets refused.
        QTest::newRow("no month Z") << "RSSMRA80Z01H501Q" << QStringList{"9°", "\"Z\"", "mese"};
        QTest::newRow("day 32") << "RSSMRA80A32H501C" << QStringList{"giorno", "32"};
        QTest::newRow("hyphen") << "RSSMRA80A01H50-U" << QStringList{"\"-\"", "15°"};
        QTest::newRow("accented letter") << QString::fromUtf8("RSSMRÀ80A01H501U")
                                         << QStringList{"6°"};
    }
    void problems()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, problem);
        const QString found = fiscalCodeProblem(code);
        if (problem.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found));
            return;
        }
        // Fragments may come in any order, but every one must be present.
        for (const QString& fragment : problem)
            QVERIFY2(found.contains(fragment), qPrintable(found + QStringLiteral(" / ") + fragment));
    }

    void storedInCapitals()
    {
        // The blank inside and the tab at the end go too.
        QCOMPARE(FiscalCode::normalized(QStringLiteral(" rssmra 80a01h501u\t")),
                 QStringLiteral("RSSMRA80A01H501U"));
    }
};

QTEST_GUILESS_MAIN(FiscalCodeTest)
#include "FiscalCodeTest.moc"
