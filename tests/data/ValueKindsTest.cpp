/*
 * Pins down how Italian text and stored values convert into each other: amounts as whole cents,
 * dates as ISO text, times as QTime. Except for the round trip, each check has a _data method that
 * fills a table, and Qt Test runs the method of the same name once per row. The tables mark a
 * refused text by a value that no accepted row uses: -1 cents, an empty ISO text or an invalid
 * QTime. At the ends of the 64-bit range, sums and conversions from double must stop at the limit
 * instead of wrapping.
 */
#include "data/values/Amount.h"
#include "data/values/DateText.h"

#include <QTest>

#include <cmath>
#include <limits>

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
        // The nearest double to 2.675 lies slightly below it, so rounding the binary value would
        // give 2,67. The text must follow the decimal number as written.
        QTest::newRow("2.675 half up, not binary") << 2.675 << "2,68";
        QTest::newRow("0.125 half up") << 0.125 << "0,13";
        // 0.125 is exact in binary, so this pair tests the half itself: it moves away from zero on
        // both sides, where rounding half to even would give 0,12.
        QTest::newRow("negative half away from zero") << -0.125 << "-0,13";
        QTest::newRow("40/6 per hour, 1 hour") << 40.0 / 6.0 << "6,67";
        // Only the product is rounded: 6.666… times 5 is 33,33, while rounding the rate first
        // would give 6,67 times 5, or 33,35.
        QTest::newRow("40/6 * 5") << 40.0 / 6.0 * 5 << "33,33";
        // An amount that rounds to zero must also lose its minus sign.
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
        // As an amount, -1 would be -0,01, so no row of this table can expect that amount to be
        // read.
        QTest::addColumn<qint64>("cents"); // -1 for refused
        QTest::newRow("grouped") << "1.234,50" << qint64(123450);
        QTest::newRow("one decimal") << "1234,5" << qint64(123450);
        QTest::newRow("whole") << "1200" << qint64(120000);
        QTest::newRow("negative") << "-3,5" << qint64(-350);
        QTest::newRow("blanks") << " 7,00 " << qint64(700);
        // A third decimal is accepted when it is zero, since no value is lost; 1,234 below is
        // refused.
        QTest::newRow("trailing zeros") << "1,500" << qint64(150);
        QTest::newRow("point as decimal") << "12.5" << qint64(-1);
        // The text has one comma; its points stand before groups of one digit instead of three.
        QTest::newRow("two commas") << "1.2.3,4" << qint64(-1);
        QTest::newRow("three decimals") << "1,234" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("letters") << "dieci" << qint64(-1);
        QTest::newRow("bad grouping") << "12.34,00" << qint64(-1);
        // The largest amount a user may type, and just beyond it.
        QTest::newRow("largest") << "999.999.999,99" << qint64(99'999'999'999);
        QTest::newRow("largest negative") << "-999999999,99" << qint64(-99'999'999'999);
        QTest::newRow("one billion") << "1.000.000.000,00" << qint64(-1);
        QTest::newRow("largest with zero decimals") << "999999999,9900" << qint64(99'999'999'999);
        // Refused although its value, 1,00, is far inside the range.
        QTest::newRow("leading zeros") << "000000000000001,00" << qint64(-1);
        // Whole parts that overflowed whole cents.
        QTest::newRow("17 digits") << "12345678901234567" << qint64(-1);
        QTest::newRow("19 digits negative") << "-9223372036854775808" << qint64(-1);
        QTest::newRow("25 digits grouped") << "9.999.999.999.999.999.999.999,99" << qint64(-1);
        // Unicode counts these characters as digits too, so a test such as QChar::isDigit would
        // let them through; only 0 to 9 may be read.
        QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("\u0663") << qint64(-1);
        QTest::newRow("fullwidth digit") << QString::fromUtf8("\uFF13,00") << qint64(-1);
    }

    void amountParse()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const std::optional<Amount> amount = Amount::parse(text);
        if (cents == -1)
            QVERIFY(!amount);
        else {
            // On an empty result this returns from the method, so the next line does not
            // dereference it.
            QVERIFY(amount);
            QCOMPARE(amount->cents(), cents);
        }
    }

    void amountRoundTrip()
    {
        // 1 and -5 are below one whole unit: their texts need the zero before the comma, and -5
        // must keep its sign although its whole part is 0.
        for (qint64 cents : {0LL, 1LL, 99LL, 100000LL, 123456789LL, -5LL})
            QCOMPARE(Amount::parse(Amount::fromCents(cents).text())->cents(), cents);
    }

    // Stored integers at the ends of the range still show and add up without overflowing.
    void storedExtremes_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("doubled"); // the amount added to itself
        // The smallest value has no positive counterpart in qint64, so its text cannot be made by
        // simply negating it first.
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        QTest::newRow("smallest") << smallest << "-92.233.720.368.547.758,08" << smallest;
        QTest::newRow("largest") << largest << "92.233.720.368.547.758,07" << largest;
        QTest::newRow("largest typed") << qint64(99'999'999'999) << "999.999.999,99"
                                       << qint64(199'999'999'998);
    }

    void storedExtremes()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QFETCH(qint64, doubled);
        const Amount amount = Amount::fromCents(cents);
        QCOMPARE(amount.text(), text);
        // Beyond the typed range the text is refused rather than read back wrong.
        const std::optional<Amount> back = Amount::parse(text);
        // Both bounds are inclusive: the "largest typed" row sits exactly on the limit and must be
        // read back.
        if (cents >= -Amount::kMaxTypedCents && cents <= Amount::kMaxTypedCents)
            QCOMPARE(back.value_or(Amount()).cents(), cents);
        else
            QVERIFY(!back);
        // Doubling either extreme leaves the 64-bit range, so the total must stay at that extreme.
        // The largest typed amount doubled still fits and must be exact, though it is more than a
        // user may type.
        Amount total = amount;
        total += amount;
        QCOMPARE(total.cents(), doubled);
    }

    void amountFromDoubleOutOfRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("cents");
        QTest::newRow("not a number") << std::nan("") << qint64(0);
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity()
                                  << std::numeric_limits<qint64>::max();
        QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity()
                                        << std::numeric_limits<qint64>::min();
        QTest::newRow("1e300") << 1e300 << std::numeric_limits<qint64>::max();
        // In cents this is -1e19, below the smallest qint64 of about -9.22e18, whereas 1e15 in the
        // next row becomes 1e17 and fits.
        QTest::newRow("-1e17") << -1e17 << std::numeric_limits<qint64>::min();
        QTest::newRow("1e15 fits") << 1e15 << qint64(100'000'000'000'000'000);
    }

    void amountFromDoubleOutOfRange()
    {
        QFETCH(double, value);
        QFETCH(qint64, cents);
        QCOMPARE(Amount::fromDouble(value).cents(), cents);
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
        // The stored form is not accepted as typed input.
        QTest::newRow("iso typed") << "2024-03-05" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("words") << "ieri" << "";
        // A signed year has no ISO text: it was stored empty.
        QTest::newRow("negative year") << "5/3/-2024" << "";
        QTest::newRow("negative year, far") << "1/1/-4502" << "";
        QTest::newRow("plus sign") << "5/3/+2024" << "";
        QTest::newRow("five-digit year") << "5/3/20245" << "";
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0665/\u0663/2024") << "";
        // The year keeps its leading zero, so that ISO texts still sort in date order.
        QTest::newRow("year before 1000") << "01/01/0999" << "0999-01-01";
    }

    void dates()
    {
        QFETCH(QString, typed);
        QFETCH(QString, iso);
        const std::optional<QString> stored = DateText::toIso(typed);
        // The optional itself must be empty: one holding an empty text would fail here.
        if (iso.isEmpty())
            QVERIFY(!stored);
        else {
            QCOMPARE(stored.value_or(QString()), iso);
            // Compared with the shown form of the typed date and not with the typed text, which
            // may have blanks or single digits, as "5/3/2024" does.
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
        // QTime's hours run from 0 to 23, so midnight as the end of a day has no value here.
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
        // An empty result becomes the invalid QTime that the refused rows expect, so one
        // comparison serves both kinds of row.
        QCOMPARE(parsed.value_or(QTime()), time);
    }
};

QTEST_GUILESS_MAIN(ValueKindsTest)
#include "ValueKindsTest.moc"
