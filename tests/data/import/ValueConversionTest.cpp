// The conversions of Access values into the register's forms, and the canonical texts the
// libmdb reader makes from stored bytes.
#include "data/import/RawValues.h"
#include "data/import/ValueConversion.h"

#include <QtEndian>
#include <QtTest>
#include <cstring>

using namespace brevandia::import;

// Both enums travel through the test data table as columns, which needs them known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(brevandia::import::ColumnKind)
Q_DECLARE_METATYPE(brevandia::import::TargetForm)

namespace {

// Lays a number out as little-endian bytes whatever the host's order, in exactly sizeof(T) bytes.
// For example bytes<qint16>(-300), which is 0xFED4, gives D4 FE.
template <typename T>
QByteArray bytes(T value)
{
    QByteArray raw(sizeof(T), '\0');
    qToLittleEndian(value, raw.data());
    return raw;
}

QByteArray doubleBytes(double value)
{
    quint64 bits = 0;
    // Copying the bits keeps the double's exact pattern, NaN included, where a cast would convert
    // the value.
    std::memcpy(&bits, &value, sizeof bits);
    return bytes(bits);
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row,
// so a new case is a new row.
class ValueConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void rawValues_data();
    void rawValues();
};

// Each row gives a source kind, its text and a target form, then the outcome. `expected` has three
// states that conversions() tells apart: invalid for a refusal, null for an accepted value that
// becomes NULL, and otherwise the value itself.
void ValueConversionTest::conversions_data()
{
    using K = ColumnKind;
    using F = TargetForm;
    QTest::addColumn<ColumnKind>("kind");
    QTest::addColumn<QString>("text"); // a null QString is NULL
    QTest::addColumn<TargetForm>("form");
    QTest::addColumn<QVariant>("expected"); // invalid: refused
    QTest::addColumn<bool>("changed");
    const QVariant refused;
    // Built from the meta-type so that the variant is valid yet isNull() is true. In Qt 6 a
    // variant made from a null QString does not report itself as null.
    const QVariant null = QVariant(QMetaType::fromType<QString>());

    // Amounts are whole cents, so 6.2300 becomes 623.
    QTest::newRow("currency to cents") << K::Currency << "6.2300" << F::Amount << QVariant(623LL) << true;
    QTest::newRow("currency thousands") << K::Currency << "1234567.5000" << F::Amount << QVariant(123456750LL) << true;
    QTest::newRow("currency negative") << K::Currency << "-0.0500" << F::Amount << QVariant(-5LL) << true;
    // 1.2345 would be 123.45 cents, and it is refused rather than rounded.
    QTest::newRow("currency fraction of a cent") << K::Currency << "1.2345" << F::Amount << refused << false;
    // In text the point groups thousands and the comma starts the decimals: "1.234,50" is 123450
    // cents. That is why "12.5" in the next row is refused as text.
    QTest::newRow("italian amount text") << K::Text << "1.234,50" << F::Amount << QVariant(123450LL) << true;
    QTest::newRow("amount text with point decimals") << K::Text << "12.5" << F::Amount << refused << false;
    // Eighteen nines times 100 is about 1e20, beyond the 9.2e18 that a 64-bit integer can hold.
    QTest::newRow("amount text too long") << K::Text << "999999999999999999" << F::Amount << refused << false;
    QTest::newRow("empty amount text") << K::Text << "" << F::Amount << null << false;
    // 2.675 is 267.5 cents and is refused, while 19.99 must give 1999 although a double cannot
    // hold it exactly.
    QTest::newRow("double amount") << K::Real << "2.675" << F::Amount << refused << false;
    QTest::newRow("double amount cents") << K::Real << "19.99" << F::Amount << QVariant(1999LL) << true;
    // An integer counts whole units, not cents, so 150 becomes 15000.
    QTest::newRow("long amount") << K::Integer << "150" << F::Amount << QVariant(15000LL) << true;
    QTest::newRow("null amount") << K::Currency << QString() << F::Amount << null << false;
    QTest::newRow("yes/no is no amount") << K::YesNo << "1" << F::Amount << refused << false;

    QTest::newRow("datetime to iso") << K::DateTime << "2024-03-05 00:00:00" << F::IsoDate << QVariant("2024-03-05") << true;
    // A time other than midnight would be lost in a plain date, so the value is refused.
    QTest::newRow("datetime with time to iso") << K::DateTime << "2024-03-05 10:00:00" << F::IsoDate << refused << false;
    // Day comes before month: 5/3/2024 is 5 March. `changed` is true here because the stored text
    // is rewritten, and false in the next row, where it already has the wanted form.
    QTest::newRow("italian text to iso") << K::Text << "5/3/2024" << F::IsoDate << QVariant("2024-03-05") << true;
    QTest::newRow("iso text kept") << K::Text << "2024-03-05" << F::IsoDate << QVariant("2024-03-05") << false;
    QTest::newRow("two-digit year refused") << K::Text << "05/03/24" << F::IsoDate << refused << false;
    QTest::newRow("no such day") << K::Text << "30/02/2024" << F::ShortDate << refused << false;
    // A text of blanks alone counts as empty and becomes NULL.
    QTest::newRow("empty iso date") << K::Text << " " << F::IsoDate << null << false;
    QTest::newRow("datetime to short date") << K::DateTime << "2024-03-05 00:00:00" << F::ShortDate << QVariant("05/03/2024") << true;
    QTest::newRow("short date text padded") << K::Text << "5/3/2024" << F::ShortDate << QVariant("05/03/2024") << true;
    QTest::newRow("short date text kept") << K::Text << "05/03/2024" << F::ShortDate << QVariant("05/03/2024") << false;
    QTest::newRow("number is no date") << K::Integer << "45000" << F::ShortDate << refused << false;

    // Access stores a bare time on its day zero, 1899-12-30. Only that day is dropped; a time on
    // another date is refused two rows below.
    QTest::newRow("access time") << K::DateTime << "1899-12-30 08:30:00" << F::TimeText << QVariant("08:30") << true;
    QTest::newRow("access time seconds") << K::DateTime << "1899-12-30 08:30:15" << F::TimeText << QVariant("08:30:15") << true;
    QTest::newRow("date is no time") << K::DateTime << "2024-03-05 08:30:00" << F::TimeText << refused << false;
    // Time texts pass through untouched, point included, while a Real becomes decimal hours with a
    // comma.
    QTest::newRow("time text as stored") << K::Text << "8.30" << F::TimeText << QVariant("8.30") << false;
    QTest::newRow("hours double") << K::Real << "7.5" << F::TimeText << QVariant("7,5") << true;

    QTest::newRow("long key") << K::Integer << "42" << F::Key << QVariant(42LL) << false;
    // A key may not be NULL, unlike an amount, for which NULL is accepted above.
    QTest::newRow("null key") << K::Integer << QString() << F::Key << refused << false;
    QTest::newRow("double whole") << K::Real << "3" << F::WholeNumber << QVariant(3LL) << false;
    QTest::newRow("double fraction") << K::Real << "3.5" << F::WholeNumber << refused << false;
    // Removing the blanks around the digit is enough to count as a change.
    QTest::newRow("text digits") << K::Text << " 4 " << F::WholeNumber << QVariant(4LL) << true;
    QTest::newRow("text words") << K::Text << "tre" << F::WholeNumber << refused << false;
    QTest::newRow("empty text number") << K::Text << "" << F::WholeNumber << null << false;

    QTest::newRow("italian hours text") << K::Text << "12,5" << F::Number << QVariant(12.5) << true;
    // As a text number "8.30" is refused, though the same text passes as a TimeText. A Real, as in
    // the next row, does use the point for decimals.
    QTest::newRow("ambiguous point hours") << K::Text << "8.30" << F::Number << refused << false;
    QTest::newRow("double km") << K::Real << "12500.5" << F::Number << QVariant(12500.5) << false;
    QTest::newRow("not a number double") << K::Real << "nan" << F::Number << refused << false;

    QTest::newRow("text kept") << K::Text << "Piè di Monte – àèìòù" << F::Text << QVariant("Piè di Monte – àèìòù") << false;
    // Empty text stays text in this form, where the amount, date and number forms above turn it
    // into NULL.
    QTest::newRow("empty text kept") << K::Text << "" << F::Text << QVariant("") << false;
    QTest::newRow("null text") << K::Text << QString() << F::Text << null << false;
    QTest::newRow("long year to text") << K::Integer << "2024" << F::Text << QVariant("2024") << false;
    QTest::newRow("double to text") << K::Real << "2024" << F::Text << QVariant("2024") << false;
    QTest::newRow("datetime to text") << K::DateTime << "2024-03-05 00:00:00" << F::Text << QVariant("05/03/2024") << true;
    QTest::newRow("binary refused") << K::Binary << "(12 byte)" << F::Text << refused << false;
}

void ValueConversionTest::conversions()
{
    QFETCH(ColumnKind, kind);
    QFETCH(QString, text);
    QFETCH(TargetForm, form);
    QFETCH(QVariant, expected);
    QFETCH(bool, changed);
    // A null text in the row stands for a database NULL, while "" is passed on as a real empty
    // value.
    const SourceValue value = text.isNull() ? SourceValue::none() : SourceValue::of(text);
    const Conversion result = convertValue(kind, value, form);
    // This test has to precede the isNull() one, because an invalid variant is null as well. A
    // refusal must also explain itself in `problem`.
    if (!expected.isValid()) {
        QVERIFY2(!result.ok, qPrintable(result.value.toString()));
        QVERIFY(!result.problem.isEmpty());
        return;
    }
    QVERIFY2(result.ok, qPrintable(result.problem));
    // Rows that expect NULL end here, so their `changed` column is not compared.
    if (expected.isNull()) {
        QVERIFY2(result.value.isNull(), qPrintable(result.value.toString()));
        return;
    }
    QCOMPARE(result.value.toString(), expected.toString());
    // Equal texts alone would let the string "42" pass for the number 42. This compares only
    // string against non-string, so the exact numeric type is left open.
    QCOMPARE(result.value.typeId() == QMetaType::QString, expected.typeId() == QMetaType::QString);
    QCOMPARE(result.changed, changed);
}

// Each row pairs stored bytes with the text the reader must make of them. The kind must be one of
// the keys of `readers` in rawValues().
void ValueConversionTest::rawValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("expected"); // a null QString: refused

    QTest::newRow("byte") << "byte" << bytes<quint8>(255) << "255";
    QTest::newRow("integer negative") << "int16" << bytes<qint16>(-300) << "-300";
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    QTest::newRow("long") << "int32" << bytes<qint32>(-2147483647 - 1) << "-2147483648";
    // Two bytes cannot make a 32-bit number, so the reader must refuse them.
    QTest::newRow("long short bytes") << "int32" << QByteArray("\x01\x02", 2) << QString();
    // 0x3dcccccd is the single nearest to 0.1. The text must be the shortest that names it,
    // without the further digits it has when widened to a double.
    QTest::newRow("single shortest") << "single" << bytes<quint32>(0x3dcccccd) << "0.1";
    QTest::newRow("double") << "double" << doubleBytes(6.23) << "6.23";
    // Currency is an integer count of ten-thousandths: 62300 gives 6.2300 and -5 gives -0.0005.
    QTest::newRow("currency") << "currency" << bytes<qint64>(62300) << "6.2300";
    QTest::newRow("currency negative") << "currency" << bytes<qint64>(-5) << "-0.0005";
    // The lowest 64-bit value has no positive counterpart, so a reader cannot simply negate it and
    // print the digits.
    QTest::newRow("currency lowest") << "currency" << bytes<qint64>(std::numeric_limits<qint64>::min())
                                     << "-922337203685477.5808";
    // The whole part counts days from 1899-12-30 and the fraction is the part of the day: 42179 is
    // 2015-06-24, and .75 adds 18 hours.
    QTest::newRow("date") << "datetime" << doubleBytes(42179.0) << "2015-06-24 00:00:00";
    QTest::newRow("date and time") << "datetime" << doubleBytes(42179.75) << "2015-06-24 18:00:00";
    QTest::newRow("bare time") << "datetime" << doubleBytes(0.5) << "1899-12-30 12:00:00";
    // Below zero the sign belongs to the day only. -1.25 is one day back, 29 December, then a
    // quarter of a day forward to 06:00, not six hours further back.
    QTest::newRow("before 1899") << "datetime" << doubleBytes(-1.25) << "1899-12-29 06:00:00";
    // The fraction is less than a millisecond short of midnight, so rounding has to carry into the
    // next day instead of giving 24:00:00.
    QTest::newRow("rounds to next day") << "datetime" << doubleBytes(42179.999999999) << "2015-06-25 00:00:00";
    QTest::newRow("beyond 9999") << "datetime" << doubleBytes(3e6) << QString();
    QTest::newRow("not a number date") << "datetime" << doubleBytes(std::nan("")) << QString();
}

void ValueConversionTest::rawValues()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, raw);
    QFETCH(QString, expected);
    const QHash<QString, std::function<std::optional<QString>(const QByteArray&)>> readers{
        {"byte", RawValues::byteText},         {"int16", RawValues::int16Text},
        {"int32", RawValues::int32Text},       {"single", RawValues::singleText},
        {"double", RawValues::doubleText},     {"currency", RawValues::currencyText},
        {"datetime", RawValues::dateTimeText}};
    // A kind missing from the table would yield an empty std::function, and calling that throws.
    const std::optional<QString> text = readers.value(kind)(raw);
    if (expected.isNull()) {
        QVERIFY(!text);
        return;
    }
    QVERIFY(text);
    QCOMPARE(*text, expected);
}

// The conversions need no widgets, so this main creates only a QCoreApplication and runs without a
// display.
QTEST_GUILESS_MAIN(ValueConversionTest)
#include "ValueConversionTest.moc"
