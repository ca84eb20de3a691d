/*
 * Turns the stored bytes of single Access values into text that does not depend on the user's
 * locale. Each function first takes the bytes as a little-endian number of fixed size and gives
 * nothing when the length is wrong, which the caller has to tell apart from a NULL. They keep no
 * state and can be called in any order.
 */
#include "data/import/RawValues.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QtEndian>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace brevandia::import::RawValues {

namespace {

// The exact size is required, not just enough bytes: 3 or 5 bytes for a 32-bit number both give
// nothing.
template <typename T>
std::optional<T> littleEndian(const QByteArray& raw)
{
    if (raw.size() != qsizetype(sizeof(T)))
        return std::nullopt;
    return qFromLittleEndian<T>(raw.constData());
}

} // namespace

std::optional<QString> byteText(const QByteArray& raw)
{
    const auto value = littleEndian<quint8>(raw);
    return value ? std::optional(QString::number(*value)) : std::nullopt;
}

std::optional<QString> int16Text(const QByteArray& raw)
{
    const auto value = littleEndian<qint16>(raw);
    return value ? std::optional(QString::number(*value)) : std::nullopt;
}

std::optional<QString> int32Text(const QByteArray& raw)
{
    const auto value = littleEndian<qint32>(raw);
    return value ? std::optional(QString::number(*value)) : std::nullopt;
}

std::optional<QString> singleText(const QByteArray& raw)
{
    const auto bits = littleEndian<quint32>(raw);
    if (!bits)
        return std::nullopt;
    float value = 0;
    std::memcpy(&value, &*bits, sizeof value);
    // The float's own shortest digits: 0.1f is "0.1", not its double widening.
    std::array<char, 64> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return QString::fromLatin1(digits.data(), result.ptr - digits.data());
}

std::optional<QString> doubleText(const QByteArray& raw)
{
    const auto bits = littleEndian<quint64>(raw);
    if (!bits)
        return std::nullopt;
    double value = 0;
    std::memcpy(&value, &*bits, sizeof value);
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> currencyText(const QByteArray& raw)
{
    const auto value = littleEndian<qint64>(raw);
    if (!value)
        return std::nullopt;
    const bool negative = *value < 0;
    // Negating in unsigned arithmetic also holds for the smallest 64-bit value, whose positive
    // counterpart does not fit a qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(*value) : quint64(*value);
    // The amount is stored in ten-thousandths and no floating point is used, so no digit is lost:
    // -12345 gives "-1.2345". The padding to 4 digits matters: 5 gives "0.0005", not "0.5".
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) +
           QChar('.') + QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QChar('0'));
}

std::optional<QString> dateTimeText(const QByteArray& raw)
{
    const auto bits = littleEndian<quint64>(raw);
    if (!bits)
        return std::nullopt;
    double value = 0;
    std::memcpy(&value, &*bits, sizeof value);
    // 1/1/100 and 31/12/9999 are Access's limits.
    if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0)
        return std::nullopt;
    // Before 1899 the whole days count back and the fraction still runs forward in the day.
    const double days = std::trunc(value);
    // The part after the point is taken without its sign: -1.25 is day -1 and 21600 seconds, so
    // 1899-12-29 06:00:00, while 2.5 is 1900-01-01 12:00:00.
    qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    // Rounding can reach a full day, which QTime would wrap to midnight of the same date: 2.999999
    // gives 86400 seconds and becomes 1900-01-02 00:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        date = date.addDays(1);
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QChar(' ') +
           time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace brevandia::import::RawValues
