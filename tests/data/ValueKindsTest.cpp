#include "data/Amount.h"
#include "data/DateText.h"

#include <QTest>

using namespace brevandia;

class ValueKindsTest : public QObject
{
    Q_OBJECT

private slots:
    void amountText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 1234.5 << "1.234,50";
        QTest::newRow("negative grouped") << -1234.5 << "-1.234,50";
        QTest::newRow("zero") << 0.0 << "0,00";
        QTest::newRow("millions") << 1234567.891 << "1.234.567,89";
        QTest::newRow("2.675 half up, not binary") << 2.675 << "2,68";
        QTest::newRow("0.125 half up") << 0.125 << "0,13";
        QTest::newRow("negative half away from zero") << -0.125 << "-0,13";
        QTest::newRow("40/6 per hour, 1 hour") << 40.0 / 6.0 << "6,67";
        QTest::newRow("40/6 * 5") << 40.0 / 6.0 * 5 << "33,33";
        QTest::newRow("tiny negative rounds to zero") << -0.001 << "0,00";
    }

    void amountText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatAmount(value), text);
    }

    void amountParse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1 for refused
        QTest::newRow("grouped") << "1.234,50" << qint64(123450);
        QTest::newRow("one decimal") << "1234,5" << qint64(123450);
        QTest::newRow("whole") << "1200" << qint64(120000);
        QTest::newRow("negative") << "-3,5" << qint64(-350);
        QTest::newRow("blanks") << " 7,00 " << qint64(700);
        QTest::newRow("trailing zeros") << "1,500" << qint64(150);
        QTest::newRow("point as decimal") << "12.5" << qint64(-1);
        QTest::newRow("two commas") << "1.2.3,4" << qint64(-1);
        QTest::newRow("three decimals") << "1,234" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("letters") << "dieci" << qint64(-1);
        QTest::newRow("bad grouping") << "12.34,00" << qint64(-1);
    }

    void amountParse()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const std::optional<Amount> amount = Amount::parse(text);
        if (cents == -1)
            QVERIFY(!amount);
        else {
            QVERIFY(amount);
            QCOMPARE(amount->cents(), cents);
        }
    }

    void amountRoundTrip()
    {
        for (qint64 cents : {0LL, 1LL, 99LL, 100000LL, 123456789LL, -5LL})
            QCOMPARE(Amount::parse(Amount::fromCents(cents).text())->cents(), cents);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("iso"); // empty: not a date
        QTest::newRow("dd/mm/yyyy") << "05/03/2024" << "2024-03-05";
        QTest::newRow("d/m/yyyy") << "5/3/2024" << "2024-03-05";
        QTest::newRow("blanks") << " 31/12/2025 " << "2025-12-31";
        QTest::newRow("leap day") << "29/02/2024" << "2024-02-29";
        QTest::newRow("no such day") << "29/02/2023" << "";
        QTest::newRow("two-digit year") << "05/03/24" << "";
        QTest::newRow("iso typed") << "2024-03-05" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("words") << "ieri" << "";
    }

    void dates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, iso);
        const std::optional<QString> stored = DateText::toIso(typed);
        if (iso.isEmpty())
            QVERIFY(!stored);
        else {
            QCOMPARE(stored.value_or(QString()), iso);
            QCOMPARE(DateText::fromIso(iso), DateText::show(*DateText::parse(typed)));
        }
    }

    void times_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time"); // invalid: not a time
        QTest::newRow("H:mm") << "8:30" << QTime(8, 30);
        QTest::newRow("HH:mm") << "08:30" << QTime(8, 30);
        QTest::newRow("H.mm") << "08.30" << QTime(8, 30);
        QTest::newRow("H:mm:ss") << "23:59:59" << QTime(23, 59, 59);
        QTest::newRow("24:00") << "24:00" << QTime();
        QTest::newRow("minutes 60") << "8:60" << QTime();
        QTest::newRow("empty") << "" << QTime();
        QTest::newRow("words") << "otto" << QTime();
    }

    void times()
    {
        QFETCH(QString, typed);
        QFETCH(QTime, time);
        const std::optional<QTime> parsed = TimeText::parse(typed);
        QCOMPARE(parsed.value_or(QTime()), time);
    }
};

QTEST_GUILESS_MAIN(ValueKindsTest)
#include "ValueKindsTest.moc"
