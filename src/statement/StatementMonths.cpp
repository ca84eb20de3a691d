#include "statement/StatementMonths.h"

#include <QRegularExpression>

namespace brevandia {

namespace {

const char* const kQuarterMonths[] = {"Gen. / Mar.", "Apr. / Giu.", "Lug. / Set.",
                                      "Ott. / Dic."};
constexpr int kOtherPeriod = 5;

QString range(const QRegularExpressionMatch& match)
{
    return match.captured(1) + QStringLiteral(" / ") + match.captured(2);
}

} // namespace

QString statementMonths(int periodNumber, const QString& description, const QString& pickedMonths)
{
    if (periodNumber >= 1 && periodNumber <= 4)
        return QString::fromLatin1(kQuarterMonths[periodNumber - 1]);
    if (periodNumber != kOtherPeriod)
        return QString();
    // Only a whole range counts: "Periodo selezionato:Feb./" names the first month alone.
    static const QRegularExpression picked(
        QStringLiteral("^\\s*Periodo selezionato:\\s*(\\S+)\\s*/\\s*(\\S+)\\s*$"));
    if (const QRegularExpressionMatch match = picked.match(pickedMonths); match.hasMatch())
        return range(match);
    static const QRegularExpression described(
        QStringLiteral("^\\s*Periodo di riferimento da\\s+(\\S+)\\s+a\\s+(\\S+)(\\s+\\d{4})?\\s*$"));
    if (const QRegularExpressionMatch match = described.match(description); match.hasMatch())
        return range(match);
    return description.trimmed();
}

} // namespace brevandia
