/*
 * Turns the text of form fields into values for the database, and stored hours back into text.
 * Each reader throws a Failure quoting the field's name and the text as typed, so callers get
 * either a usable value or an exception. Empty text divides them: hours and wholeNumber return a
 * typed null for it, whereas key refuses it.
 */
#include "data/FieldText.h"

#include "data/DateText.h"
#include "platform/Failure.h"

#include <QLocale>

namespace brevandia::FieldText {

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
    if (trimmed.isEmpty())
        return QVariant(QMetaType(QMetaType::Double));
    bool ok = false;
    // Italian first ("12,5"); a point is taken as the decimal separator only when the
    // Italian reading refuses it ("12.5").
    double value = QLocale(QLocale::Italian, QLocale::Italy).toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    // Zero hours pass, negative ones do not.
    if (!ok || value < 0)
        throw Failure(QStringLiteral("Il campo \"%1\" non contiene un numero di ore valido: "
                                     "\"%2\".")
                          .arg(field, text));
    return value;
}

QVariant wholeNumber(const QString& text, const QString& field)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    bool ok = false;
    // toInt refuses fractions such as "1,5" and numbers beyond the int range; a minus sign is
    // accepted.
    const int value = trimmed.toInt(&ok);
    if (!ok)
        throw Failure(QStringLiteral("Il campo \"%1\" non contiene un numero valido: \"%2\".")
                          .arg(field, text));
    return value;
}

QString showHours(const QVariant& stored)
{
    if (stored.isNull())
        return QString();
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // A stored value that is not a number is shown as it stands, so the user can still see what
    // the register holds.
    if (!ok)
        return stored.toString();
    QLocale italian(QLocale::Italian, QLocale::Italy);
    // Without group separators 1234.5 shows as "1234,5". The shortest precision writes no more
    // digits than the value needs, 7.5 as "7,5".
    italian.setNumberOptions(QLocale::OmitGroupSeparator);
    return italian.toString(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace brevandia::FieldText
