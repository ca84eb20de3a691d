/*
 * Turns the text of a window's boxes into stored values, and stored hours back into text. Each
 * converter checks the form of its text and throws a Failure quoting the box's label and the text
 * as typed. Empty text is a valid null for hours and whole numbers, but is refused for keys,
 * dates, amounts and times.
 */
#include "data/values/FieldText.h"

#include "data/values/DateText.h"
#include "platform/Failure.h"

#include <QLocale>
#include <QRegularExpression>

namespace brevandia::FieldText {

// Only the form is checked: "0" and "-5" pass, and whether a record has that key is left to the
// caller.
qint64 key(const QString& text, const QString& field)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw Failure(QStringLiteral("Il campo \"%1\" non contiene un identificativo valido: "
                                     "\"%2\".")
                          .arg(field, text));
    return value;
}

// "31/02/2024" has the right form but is no calendar date, so it is refused too.
QString isoDate(const QString& text, const QString& field)
{
    const std::optional<QString> iso = DateText::toIso(text);
    if (!iso)
        throw Failure(QStringLiteral("Il campo \"%1\" non contiene una data valida: \"%2\". "
                                     "Scrivere la data come gg/mm/aaaa.")
                          .arg(field, text));
    return *iso;
}

Amount amount(const QString& text, const QString& field)
{
    const std::optional<Amount> value = Amount::parse(text);
    if (!value)
        throw Failure(QStringLiteral("Il campo \"%1\" non contiene un importo valido: \"%2\". "
                                     "Scrivere l'importo come 1.234,50.")
                          .arg(field, text));
    return *value;
}

QVariant hours(const QString& text, const QString& field)
{
    const QString trimmed = text.trimmed();
    // A null that still carries the Double type, so an empty box stays distinct from 0 hours.
    if (trimmed.isEmpty())
        return QVariant(QMetaType(QMetaType::Double));
    static const QRegularExpression italianHours(QStringLiteral("^([0-9]{1,4})(?:,([0-9]{1,2}))?$"));
    const QRegularExpressionMatch match = italianHours.match(trimmed);
    if (!match.hasMatch())
        throw Failure(QStringLiteral("Il campo \"%1\" non contiene un numero di ore valido: "
                                     "\"%2\". Scrivere le ore con la virgola, per esempio 8 "
                                     "oppure 8,5 (otto ore e mezza).")
                          .arg(field, text));
    const QString decimals = match.captured(2);
    // The count of decimals decides their weight: "8,5" gives 8 + 5/10 = 8.5, "8,05" gives 8 +
    // 5/100 = 8.05.
    return match.captured(1).toInt() +
           (decimals.isEmpty() ? 0.0 : decimals.toInt() / (decimals.size() == 1 ? 10.0 : 100.0));
}

QVariant wholeNumber(const QString& text, const QString& field)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    // Six digits at most keep the value within an int, so toInt below cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    if (!digits.match(trimmed).hasMatch())
        throw Failure(QStringLiteral("Il campo \"%1\" non contiene un numero valido: \"%2\".")
                          .arg(field, text));
    return trimmed.toInt();
}

QString time(const QString& text, const QString& field)
{
    const QString trimmed = text.trimmed();
    if (!TimeText::parse(trimmed))
        throw Failure(QStringLiteral("Il campo \"%1\" non contiene un'ora valida: \"%2\". "
                                     "Scrivere l'ora come 8:30 oppure 8.30.")
                          .arg(field, text));
    // Not normalised: "8.30" and "8:30" are the same time but stay different texts.
    return trimmed;
}

QString showHours(const QVariant& stored)
{
    if (stored.isNull())
        return QString();
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // A stored text that is not a number is shown as it is, not hidden or turned into 0.
    if (!ok)
        return stored.toString();
    QLocale italian(QLocale::Italian, QLocale::Italy);
    // 1500 must show as "1500": hours would refuse "1.500" when the box is saved again.
    italian.setNumberOptions(QLocale::OmitGroupSeparator);
    return italian.toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace brevandia::FieldText
