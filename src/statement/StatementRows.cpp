/*
 * Finds the expense codes that have no row on the statement and turns them into a warning for the
 * user. The first function filters and sorts the sums by code; the second builds its text from
 * that same list, so both agree on which codes are unplaced. With nothing unplaced the warning is
 * an empty string.
 */
#include "statement/StatementRows.h"

#include <QStringList>
#include <algorithm>

namespace brevandia {

QList<std::pair<QString, Amount>> unplacedCodes(const PeriodExpenses& expenses)
{
    QList<std::pair<QString, Amount>> unplaced;
    for (auto sum = expenses.byCode.constBegin(); sum != expenses.byCode.constEnd(); ++sum)
        if (!statementRowOf(sum.key()))
            unplaced.append({sum.key(), sum.value()});
    // Sorted here so that the order does not depend on the container's.
    std::sort(unplaced.begin(), unplaced.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return unplaced;
}

QString unplacedCodesWarning(const PeriodExpenses& expenses)
{
    const QList<std::pair<QString, Amount>> unplaced = unplacedCodes(expenses);
    if (unplaced.isEmpty())
        return QString();
    QStringList lines;
    // Both values go into one arg() call, so a code that itself holds "%2" is printed as it is.
    for (const auto& [code, sum] : unplaced)
        lines << QStringLiteral("- codice \"%1\": euro %2").arg(code, sum.text());
    return QStringLiteral("Nel periodo ci sono voci di spesa con un codice di categoria che non "
                          "corrisponde a nessuna riga della pagina 2 del rendiconto:\n%1\n"
                          "Sono contate nel totale ma in nessuna riga, quindi le righe non danno "
                          "il totale. Correggere il codice della categoria in \"Impostazioni "
                          "spese annuali\" (da Anagrafica Associazioni e Impostazioni) e, alla "
                          "domanda che segue, rispondere OK per spostare sotto il nuovo codice "
                          "anche le voci di spesa già registrate.")
        .arg(lines.join(QChar('\n')));
}

} // namespace brevandia
