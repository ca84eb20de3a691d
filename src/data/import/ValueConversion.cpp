/*
 * Converts one canonical source text into the value the register stores, or refuses it with a
 * reason in Italian. convertValue settles NULL and binary data first, then goes by the target form
 * to a helper that reads the text according to its column kind. A helper answers with nothing when
 * it cannot take the text, and convertValue turns that into a refusal, so the caller gets either a
 * value to store or a problem to show.
 */
#include "data/import/ValueConversion.h"

#include "data/values/Amount.h"
#include "data/values/DateText.h"
#include "data/values/NumberText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace brevandia::import {

namespace {

// The change flag compares texts: Currency "12.0000" stored as the number 12 is changed, Integer
// "12" is not. A null QVariant reads as an empty text, so an empty source that becomes NULL counts
// as unchanged, while one made of blanks counts as changed.
Conversion stored(const QVariant& value, const SourceValue& source)
{
    return {true, value, value.toString() != source.text, {}};
}

Conversion refused(const QString& problem)
{
    return {false, {}, false, problem};
}

// "yyyy-MM-dd HH:mm:ss" as the reader gives Date/Time values.
std::optional<QDateTime> sourceDateTime(const QString& text)
{
    const QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return when.isValid() ? std::optional(when) : std::nullopt;
}

// Exact ten-thousandths ("6.2300") to cents; nothing when a fraction of a cent is left.
std::optional<qint64> currencyCents(const QString& text)
{
    // Fifteen digits before the point keep the cents below 10^17, well inside a qint64. The sign
    // is captured apart so that it also reaches amounts under one: "-0.5000" gives 0 and 50, then
    // -50.
    static const QRegularExpression form(QStringLiteral("^(-?)(\\d{1,15})(?:\\.(\\d{1,4}))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Padding to four digits makes "6.2" read as "2000": the first two are the cents, 20, and the
    // last two must be "00". "6.2350" leaves "50" and yields nothing.
    const QString fraction = (match.captured(3) + QStringLiteral("0000")).left(4);
    if (fraction.mid(2) != QStringLiteral("00"))
        return std::nullopt;
    const qint64 cents = match.captured(2).toLongLong() * 100 + fraction.left(2).toInt();
    return match.captured(1).isEmpty() ? cents : -cents;
}

// A whole number from any numeric form; nothing for a fraction or a number out of range.
std::optional<qint64> wholeNumber(ColumnKind kind, const QString& text)
{
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::YesNo: {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }
    case ColumnKind::Real: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        // Up to 9e15, just under 2^53, a double holds every whole number exactly, so the cast
        // below neither rounds nor overflows.
        if (!ok || !std::isfinite(value) || value != std::trunc(value) || std::fabs(value) > 9e15)
            return std::nullopt;
        return qint64(value);
    }
    case ColumnKind::Currency: {
        // Going through cents lets the fraction be tested on integers: "12.0000" is 1200 and gives
        // 12, while "12.5000" is 1250, leaves 50 and yields nothing.
        const auto cents = currencyCents(text);
        if (!cents || *cents % 100 != 0)
            return std::nullopt;
        return *cents / 100;
    }
    case ColumnKind::Text: {
        // Only digits with an optional minus pass, so "12.0" typed as text is refused here, and
        // fifteen of them cannot overflow toLongLong.
        static const QRegularExpression digits(QStringLiteral("^\\s*-?\\d{1,15}\\s*$"));
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        return text.trimmed().toLongLong();
    }
    case ColumnKind::DateTime:
    case ColumnKind::Binary:
        break;
    }
    return std::nullopt;
}

std::optional<double> number(ColumnKind kind, const QString& text)
{
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::YesNo:
    case ColumnKind::Real:
    case ColumnKind::Currency: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
    }
    case ColumnKind::Text: return NumberText::parse(text);
    case ColumnKind::DateTime:
    case ColumnKind::Binary:
        break;
    }
    return std::nullopt;
}

// Cents come only from kinds that can hold money; a date, a yes/no or binary data yields nothing,
// even though YesNo counts as a number in the helpers above.
std::optional<qint64> amountCents(ColumnKind kind, const QString& text)
{
    switch (kind) {
    case ColumnKind::Currency: return currencyCents(text);
    case ColumnKind::Integer: {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        // The bound is tested before multiplying, so the cents stay under 9e15.
        return ok && std::llabs(value) < 90'000'000'000'000 ? std::optional(value * 100)
                                                             : std::nullopt;
    }
    case ColumnKind::Real: {
        // The shortest text of the double is what the user typed: at most two decimals.
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || std::fabs(value) > 9e13)
            return std::nullopt;
        const Amount amount = Amount::fromDouble(value);
        // The value must survive the trip to cents and back. No whole number of cents is nearer to
        // 6.235 than 0.005, far beyond the tolerance of about 6e-9, so it is refused; 6.23 differs
        // at most by floating-point noise and gives 623.
        if (std::fabs(amount.toDouble() - value) > 1e-9 * std::max(1.0, std::fabs(value)))
            return std::nullopt;
        return amount.cents();
    }
    case ColumnKind::Text: {
        // Beyond 15 digits the amount parser's cents would overflow.
        if (std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }) > 15)
            return std::nullopt;
        const std::optional<Amount> amount = Amount::parse(text);
        return amount ? std::optional(amount->cents()) : std::nullopt;
    }
    case ColumnKind::DateTime:
    case ColumnKind::YesNo:
    case ColumnKind::Binary:
        break;
    }
    return std::nullopt;
}

// Seconds appear only when there are some: 08:30:00 gives "08:30", 08:30:15 stays "08:30:15".
QString timeOfDay(const QTime& time)
{
    return time.toString(time.second() == 0 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
}

// Serves both date forms: `iso` picks the output format and what a blank text becomes.
Conversion toDate(ColumnKind kind, const SourceValue& source, bool iso)
{
    const QString format = iso ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("dd/MM/yyyy");
    if (kind == ColumnKind::DateTime) {
        const auto when = sourceDateTime(source.text);
        if (!when)
            return refused(QStringLiteral("non è una data"));
        // Storing only the date would lose the hour unnoticed, so anything but midnight is
        // refused.
        if (when->time() != QTime(0, 0))
            return refused(QStringLiteral("è una data con un'ora, in una colonna che tiene solo "
                                          "la data"));
        return stored(when->date().toString(format), source);
    }
    if (kind != ColumnKind::Text)
        return refused(QStringLiteral("non è una data"));
    const QString trimmed = source.text.trimmed();
    // A blank becomes NULL in an IsoDate column, while a ShortDate column keeps it exactly as it
    // was, blanks included.
    if (trimmed.isEmpty())
        return iso ? stored(QVariant(), source) : stored(source.text, source);
    std::optional<QDate> date = DateText::parse(trimmed);
    if (!date) {
        // The second attempt accepts a text already in ISO form: "2024-03-05" is then stored as
        // "05/03/2024" in a ShortDate column.
        const QDate isoDate = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
        if (isoDate.isValid())
            date = isoDate;
    }
    if (!date)
        return refused(QStringLiteral("non è una data nella forma gg/mm/aaaa"));
    return stored(date->toString(format), source);
}

} // namespace

Conversion convertValue(ColumnKind kind, const SourceValue& source, TargetForm form)
{
    // NULL comes before the test on the kind, so a NULL in a binary column is still stored as NULL
    // and only actual binary data is refused.
    if (source.null)
        return form == TargetForm::Key ? refused(QStringLiteral("è vuoto, ma è la chiave della riga"))
                                       : Conversion{true, QVariant(), false, {}};
    if (kind == ColumnKind::Binary)
        return refused(QStringLiteral("è un dato binario (oggetto OLE o simile)"));

    switch (form) {
    case TargetForm::Key:
    case TargetForm::WholeNumber: {
        // A blank key is not turned into NULL here: it goes on to wholeNumber, which finds no
        // digit and so refuses it.
        if (form == TargetForm::WholeNumber && kind == ColumnKind::Text && source.text.trimmed().isEmpty())
            return stored(QVariant(), source);
        const auto value = wholeNumber(kind, source.text);
        if (!value)
            return refused(QStringLiteral("non è un numero intero"));
        return stored(*value, source);
    }
    case TargetForm::Number: {
        if (kind == ColumnKind::Text && source.text.trimmed().isEmpty())
            return stored(QVariant(), source);
        const auto value = number(kind, source.text);
        if (!value)
            return refused(QStringLiteral("non è un numero"));
        return stored(*value, source);
    }
    case TargetForm::Text:
        switch (kind) {
        case ColumnKind::Real: {
            const auto value = number(kind, source.text);
            return value ? stored(NumberText::show(*value), source)
                         : refused(QStringLiteral("non è un numero"));
        }
        case ColumnKind::DateTime: {
            const auto when = sourceDateTime(source.text);
            if (!when)
                return refused(QStringLiteral("non è una data"));
            const QString date = DateText::show(when->date());
            // Midnight stands for a date without a time, so "2024-03-05 00:00:00" is stored as the
            // date alone.
            return stored(when->time() == QTime(0, 0) ? date
                                                      : date + QChar(' ') + timeOfDay(when->time()),
                          source);
        }
        // Text, Integer, Currency and YesNo keep their canonical text, so a Currency stays
        // "6.2300" and a yes stays "1".
        default: return stored(source.text, source);
        }
    case TargetForm::IsoDate: return toDate(kind, source, true);
    case TargetForm::ShortDate: return toDate(kind, source, false);
    case TargetForm::TimeText:
        if (kind == ColumnKind::DateTime) {
            // Access keeps a bare time on 30/12/1899.
            const auto when = sourceDateTime(source.text);
            // On another day the value is a full date, and keeping only its time would drop that
            // day.
            if (!when || when->date() != QDate(1899, 12, 30))
                return refused(QStringLiteral("non è un'ora"));
            return stored(timeOfDay(when->time()), source);
        }
        if (kind == ColumnKind::Real) {
            const auto value = number(kind, source.text);
            return value ? stored(NumberText::show(*value), source)
                         : refused(QStringLiteral("non è un numero"));
        }
        return stored(source.text, source);
    case TargetForm::Amount: {
        if (kind == ColumnKind::Text && source.text.trimmed().isEmpty())
            return stored(QVariant(), source);
        const auto cents = amountCents(kind, source.text);
        if (!cents)
            return refused(QStringLiteral("non è un importo in euro con al più due decimali"));
        // Marked as changed without comparing texts, since the stored number counts cents:
        // "6.2300" becomes 623.
        return {true, *cents, true, {}};
    }
    }
    // Each form returns inside the switch, so only a value outside the enum gets here.
    return refused(QStringLiteral("non può essere convertito"));
}

} // namespace brevandia::import
