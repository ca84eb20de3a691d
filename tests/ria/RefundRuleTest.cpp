/*
 * Checks the refund arithmetic without a window or a register: the minutes between two typed
 * times, the amount they give, the texts shown and stored, the sum of several refunds and the
 * kilometres between two readings. Each function ending in _data fills a table, and QtTest runs
 * the function of the same name once for each row. The tests share no state, so a new case is
 * normally just a new row. Expected amounts are texts with a decimal comma, which pins the
 * rounding and the format together.
 */
#include "ria/RefundRule.h"

#include <QTest>

// Lets QtTest carry a QList<Amount> column in a QVariant. The macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(brevandia::Amount)

using namespace brevandia;

class RefundRuleTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix this rule: minutes are rounded to whole hours, with 30 counting up, and each
    // hour pays 40/6, up to a flat 40 from six hours. So 89 minutes pay 1 hour (6,67), 90 pay 2
    // (13,33), and 330 already pay 6 (40,00).
    void hoursAndRefund_data()
    {
        // clang-format off
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("hours"); // "hh.nn"
        // The amount rounded to cents, always with two decimals.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("plain"); // the amount as the add shows it below 6 hours

        // Every band of the amounts, at both of its ends.
        QTest::newRow("0 min") << "08:00" << "08:00" << 0 << "00.00" << "0,00" << "0";
        QTest::newRow("29 min") << "08:00" << "08:29" << 29 << "00.29" << "0,00" << "0";
        // The plain text is not rounded to cents: it keeps 15 significant digits, here one before
        // the comma and 14 after it. A whole amount has no decimals at all, as "20" below.
        QTest::newRow("30 min rounds up") << "08:00" << "08:30" << 30 << "00.30" << "6,67"
                                          << "6,66666666666667";
        QTest::newRow("1 h 29") << "08:00" << "09:29" << 89 << "01.29" << "6,67"
                                << "6,66666666666667";
        QTest::newRow("1 h 30") << "08:00" << "09:30" << 90 << "01.30" << "13,33"
                                << "13,3333333333333";
        QTest::newRow("2 h 29") << "08:00" << "10:29" << 149 << "02.29" << "13,33"
                                << "13,3333333333333";
        QTest::newRow("2 h 30") << "08:00" << "10:30" << 150 << "02.30" << "20,00" << "20";
        QTest::newRow("3 h 29") << "08:00" << "11:29" << 209 << "03.29" << "20,00" << "20";
        QTest::newRow("3 h 30") << "08:00" << "11:30" << 210 << "03.30" << "26,67"
                                << "26,6666666666667";
        QTest::newRow("4 h 29") << "08:00" << "12:29" << 269 << "04.29" << "26,67"
                                << "26,6666666666667";
        QTest::newRow("4 h 30") << "08:00" << "12:30" << 270 << "04.30" << "33,33"
                                << "33,3333333333333";
        QTest::newRow("5 h 29") << "08:00" << "13:29" << 329 << "05.29" << "33,33"
                                << "33,3333333333333";
        QTest::newRow("5 h 30 is 6 paid hours") << "08:00" << "13:30" << 330 << "05.30"
                                                << "40,00" << "40";
        QTest::newRow("5 h 45") << "08:00" << "13:45" << 345 << "05.45" << "40,00" << "40";
        // An empty last column makes the test skip the plain text. The amount no longer grows from
        // here: 750 minutes would round to 13 hours, or 86,67, but still give 40,00.
        QTest::newRow("6 h flat") << "08:00" << "14:00" << 360 << "06.00" << "40,00" << "";
        QTest::newRow("12 h 30 flat") << "07:00" << "19:30" << 750 << "12.30" << "40,00" << "";
        QTest::newRow("23 h 59 flat") << "00:00" << "23:59" << 1439 << "23.59" << "40,00" << "";

        // Service that ends after midnight.
        QTest::newRow("22:30 to 01:00") << "22:30" << "01:00" << 150 << "02.30" << "20,00"
                                        << "20";
        // An end earlier than the start belongs to the next day: 120 - 1320 = -1200, plus 1440 is
        // 240 minutes. Equal times stay at 0, as in the first row, and do not become a full day.
        QTest::newRow("22:00 to 02:00") << "22:00" << "02:00" << 240 << "04.00" << "26,67"
                                        << "26,6666666666667";
        QTest::newRow("23:59 to 00:00") << "23:59" << "00:00" << 1 << "00.01" << "0,00" << "0";

        // The forms a time may be typed in; seconds are dropped.
        QTest::newRow("H.mm") << "8.00" << "13.29" << 329 << "05.29" << "33,33"
                              << "33,3333333333333";
        // Seconds are cut from each time before subtracting. The real gap is 5 h 28 min 2 s, yet
        // the result is 329 minutes, not 328.
        QTest::newRow("H:mm:ss") << "08:00:59" << "13:29:01" << 329 << "05.29" << "33,33"
                                 << "33,3333333333333";
        QTest::newRow("blanks around") << " 8:00 " << "9:30 " << 90 << "01.30" << "13,33"
                                       << "13,3333333333333";

        // Anything else is not a time: no duration, no amount.
        QTest::newRow("empty start") << "" << "13:00" << 0 << "00.00" << "0,00" << "0";
        // One unusable side is enough to give zero, even when the other is a good time.
        QTest::newRow("empty end") << "08:00" << "" << 0 << "00.00" << "0,00" << "0";
        QTest::newRow("both empty") << "" << "" << 0 << "00.00" << "0,00" << "0";
        QTest::newRow("letters") << "otto" << "13:00" << 0 << "00.00" << "0,00" << "0";
        // Midnight is accepted only as 00:00; 24:00 is refused, not taken as the end of the day.
        QTest::newRow("24:00") << "08:00" << "24:00" << 0 << "00.00" << "0,00" << "0";
        QTest::newRow("minutes 60") << "08:60" << "13:00" << 0 << "00.00" << "0,00" << "0";
        QTest::newRow("a date") << "08:00" << "17/12/2026" << 0 << "00.00" << "0,00" << "0";
        // A date makes the whole text unusable: the time within it is not picked out, and a
        // service of 26 hours cannot be expressed.
        QTest::newRow("date and time") << "16/12/2026 08:00" << "17/12/2026 10:00" << 0
                                       << "00.00" << "0,00" << "0";
        // clang-format on
    }

    void hoursAndRefund()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, minutes);
        QFETCH(QString, hours);
        QFETCH(QString, stored);
        QFETCH(QString, plain);

        const HoursRefund modified = ComputeHoursRefund(start, end, HoursPattern::HoursMinutes);
        QCOMPARE(modified.minutes, minutes);
        QCOMPARE(modified.hoursText, hours);
        // amount keeps the full fraction; only storedAmount() rounds it, so 5 hours are 33,333...
        // in one and 33,33 in the other.
        QCOMPARE(modified.storedAmount().text(), stored);
        if (!plain.isEmpty())
            QCOMPARE(plainAmountText(modified.amount), plain);

        // Rows as first added carry seconds; the amount does not depend on the pattern.
        const HoursRefund added = ComputeHoursRefund(start, end, HoursPattern::HoursMinutesSeconds);
        QCOMPARE(added.minutes, minutes);
        // The pattern changes only the text: "05.45" becomes "05.45.00", while minutes and amount
        // stay equal.
        QCOMPARE(added.hoursText, hours + QStringLiteral(".00"));
        QCOMPARE(added.amount, modified.amount);
    }

    void hourlyRateIsNotRounded()
    {
        // 40/6 in full: five hours are 33,33 (a rounded 6,67 would give 33,35).
        QCOMPARE(kHourlyRate, 40.0 / 6.0);
        // QCOMPARE on doubles tolerates only a tiny relative difference, so a rate rounded to
        // cents would still fail here.
        QCOMPARE(ComputeHoursRefund("08:00", "13:00", HoursPattern::HoursMinutes).amount,
                 5 * (40.0 / 6.0));
    }

    // Stored forms shown as hours and minutes; anything else left as it is.
    void shownHours_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first added, with seconds") << "05.45.00" << "05:45";
        QTest::newRow("modified, no seconds") << "05.45" << "05:45";
        // A single-digit hour gains its leading zero.
        QTest::newRow("imported with a colon") << "5:45" << "05:45";
        // Not read as decimal hours (05:45) nor carried over to 06:15: the stored text comes back
        // untouched.
        QTest::newRow("minutes past 59") << "05.75" << "05.75";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a time") << "n.d." << "n.d.";
    }

    void shownHours()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(shownHoursText(stored), shown);
    }

    void sumRefunds_data()
    {
        // clang-format off
        QTest::addColumn<QList<Amount>>("refunds");
        QTest::addColumn<QString>("total");
        QTest::newRow("no rows") << QList<Amount>{} << "0,00";
        // 30 x 4000 cents are 120000 cents; the total is written with a point for the thousands.
        QTest::newRow("30 rows of 40") << QList<Amount>(30, Amount::fromCents(4000)) << "1.200,00";
        // Each row counts as stored (6,67), not as 40/6: three of them are 20,01.
        QTest::newRow("rounded rows") << QList<Amount>(3, Amount::fromDouble(40.0 / 6.0))
                                      << "20,01";
        // 4000 + 3333 + 0 = 7333 cents; a row of zero is allowed and changes nothing.
        QTest::newRow("mixed") << QList<Amount>{Amount::fromCents(4000), Amount::fromCents(3333),
                                                Amount::fromCents(0)}
                               << "73,33";
        // clang-format on
    }

    void sumRefunds()
    {
        QFETCH(QList<Amount>, refunds);
        QFETCH(QString, total);
        QCOMPARE(SumRefunds(refunds).text(), total);
    }

    void kmTotal_data()
    {
        // clang-format off
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("returnReading");
        QTest::addColumn<QString>("total"); // "-" for not a number
        QTest::newRow("whole") << "150" << "270" << "120";
        QTest::newRow("fraction") << "150,5" << "270" << "119,5";
        // 270,3 has no exact binary form, so a plain subtraction leaves a tail of digits that must
        // not reach the text.
        QTest::newRow("binary fraction stays short") << "150" << "270,3" << "120,3";
        // Points in the readings group thousands: 12345,5 - 12000 = 345,5. The result itself
        // carries none, as the next row shows.
        QTest::newRow("thousands separator") << "12.000" << "12.345,5" << "345,5";
        QTest::newRow("no separator in the result") << "0" << "12345" << "12345";
        QTest::newRow("equal readings") << "100" << "100" << "0";
        // A return reading below the departure is not refused here: the total is simply negative.
        QTest::newRow("negative") << "270" << "150" << "-120";
        QTest::newRow("blanks") << " 150 " << "270 " << "120";
        QTest::newRow("letters") << "150" << "abc" << "-";
        // A point not followed by three digits is neither a decimal sign nor a thousands
        // separator, so the reading is refused instead of becoming 12,5 or 125.
        QTest::newRow("point as decimal") << "12.5" << "270" << "-";
        // An empty reading is not taken as 0; that would give 270.
        QTest::newRow("empty") << "" << "270" << "-";
        // clang-format on
    }

    void kmTotal()
    {
        QFETCH(QString, departure);
        QFETCH(QString, returnReading);
        QFETCH(QString, total);
        const std::optional<QString> km = ComputeKmTotal(departure, returnReading);
        // An unusable reading gives an empty optional. In the other rows value_or() turns an
        // unexpected empty one into a readable mismatch instead of reading a value that is not
        // there.
        if (total == QStringLiteral("-"))
            QVERIFY(!km);
        else
            QCOMPARE(km.value_or(QStringLiteral("(nothing)")), total);
    }
};

// Creates no application object, which is enough for functions on plain values; a test here that
// needs widgets or an event loop would need QTEST_MAIN.
QTEST_APPLESS_MAIN(RefundRuleTest)
#include "RefundRuleTest.moc"
