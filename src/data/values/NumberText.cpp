/*
 * Reads and writes decimal numbers under Italian settings, refusing empty, malformed and
 * non-finite values.
 */
#include "data/values/NumberText.h"

#include <QLocale>
#include <cmath>

namespace brevandia {

namespace NumberText {

std::optional<double> parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale(QLocale::Italian, QLocale::Italy).toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString show(double value)
{
    QLocale italian(QLocale::Italian, QLocale::Italy);
    // Group points are left out on writing, although parse accepts them: 1234.5 gives "1234,5".
    italian.setNumberOptions(QLocale::OmitGroupSeparator);
    // Never "-0" for a difference of equal readings.
    return italian.toString(value == 0.0 ? 0.0 : value, 'g', 15);
}

} // namespace NumberText

} // namespace brevandia
