/*
 * Supplies the Italian labels of periods and months and builds period descriptions from them. The
 * order of the month labels carries meaning, since both month numbers and quarter limits are
 * positions in that list.
 */
#include "data/readers/PeriodChoices.h"

#include "data/tables/PeriodTable.h"

namespace brevandia::PeriodChoices {

const QStringList& labels()
{
    return PeriodTable::labels();
}

const QStringList& monthLabels()
{
    static const QStringList months{
        QStringLiteral("Gen."), QStringLiteral("Feb."), QStringLiteral("Mar."),
        QStringLiteral("Apr."), QStringLiteral("Mag."), QStringLiteral("Giu."),
        QStringLiteral("Lug."), QStringLiteral("Ago."), QStringLiteral("Set."),
        QStringLiteral("Ott."), QStringLiteral("Nov."), QStringLiteral("Dic.")};
    return months;
}

int monthNumber(const QString& label)
{
    // indexOf gives -1 for an unknown label, hence 0. The match is exact: "gen." is not "Gen.".
    return int(monthLabels().indexOf(label)) + 1;
}

QString quarterMonths(int quarter)
{
    if (quarter < 1 || quarter > 4)
        return QString();
    const QStringList& months = monthLabels();
    // Quarter 2 takes positions 3 and 5: "Apr. / Giu.".
    return months[(quarter - 1) * 3] + QStringLiteral(" / ") + months[(quarter - 1) * 3 + 2];
}

QString quarterDescription(int quarter, const QString& year)
{
    // `quarter` must be 1 to 4: it indexes the labels directly, with no check before.
    return labels()[quarter - 1] + QChar(' ') + quarterMonths(quarter) + QChar(' ') + year;
}

QString customDescription(const QString& firstMonth, const QString& lastMonth,
                          const QString& year)
{
    return QStringLiteral("Periodo di riferimento da ") + firstMonth + QStringLiteral(" a ") +
           lastMonth + QChar(' ') + year;
}

} // namespace brevandia::PeriodChoices
