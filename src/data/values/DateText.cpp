#include "data/values/DateText.h"

#include <QRegularExpression>
#include <QTime>

namespace brevandia {

namespace DateText {

std::optional<QDate> parse(const QString& text)
{
    // Explicit four-digit-year formats: the Italian short format has a two-digit year.
    // Checked first for plain digits: Qt also reads a signed year ("5/3/-2024"), which has no
    // ISO text and would be stored empty.
    static const QRegularExpression dayMonthYear(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}")));
    const QString trimmed = text.trimmed();
    if (!dayMonthYear.match(trimmed).hasMatch())
        return std::nullopt;
    for (const QString& format : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy")}) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

QString show(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<QString> toIso(const QString& text)
{
    const std::optional<QDate> date = parse(text);
    if (!date)
        return std::nullopt;
    return date->toString(Qt::ISODate);
}

QString fromIso(const QString& iso)
{
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    return date.isValid() ? show(date) : iso;
}

} // namespace DateText

namespace TimeText {

std::optional<QTime> parse(const QString& text)
{
    // Never Qt::ISODate on typed text: it reads "08.30" as 08:18 and accepts "24:00".
    const QString trimmed = text.trimmed();
    for (const QString& format :
         {QStringLiteral("H:mm"), QStringLiteral("H.mm"), QStringLiteral("H:mm:ss")}) {
        const QTime time = QTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

} // namespace TimeText

} // namespace brevandia
