#include "statement/StatementRows.h"

#include <QStringList>
#include <algorithm>

namespace brevandia {

const QList<StatementRow>& statementRows()
{
    static const QList<StatementRow> rows{
        {QStringLiteral("CodiceA2"), QStringLiteral("Label_A2"),
         QStringLiteral("A.2) Locazione, ammortamento e manutenzione immobili, spese "
                        "condominiali e pulizie")},
        {QStringLiteral("CodiceA3"), QStringLiteral("Label_A3"),
         QStringLiteral("A.3) Personale amministrativo")},
        {QStringLiteral("CodiceA4"), QStringLiteral("Label_A4"),
         QStringLiteral("A.4) Locazione, leasing, ammortamento e manutenzione delle attrezzature")},
        {QStringLiteral("CodiceA5"), QStringLiteral("Label_A5"),
         QStringLiteral("A.5) Acquisto di materiale ed attrezzature")},
        {QStringLiteral("CodiceA6"), QStringLiteral("Label_A6"),
         QStringLiteral("A.6) Illuminazione, forza motrice, riscaldamento e condizionamento")},
        {QStringLiteral("CodiceA7"), QStringLiteral("Label_A7"),
         QStringLiteral("A.7) Posta, telefono e collegamenti telematici")},
        {QStringLiteral("CodiceA8"), QStringLiteral("Label_A8"),
         QStringLiteral("A.8) Assicurazioni e fideiussioni")},
        {QStringLiteral("CodiceB1"), QStringLiteral("Label_B1"),
         QStringLiteral("B.1) Personale interno- Retribuzioni ed oneri")},
        {QStringLiteral("CodiceB2"), QStringLiteral("Label_B2"),
         QStringLiteral("B.2) Personale esterno - Prestazioni professionali e fasce relative ai "
                        "compensi")},
        {QStringLiteral("CodiceB3"), QStringLiteral("Label40"),
         QStringLiteral("B.3) Spese di viaggio, vitto e alloggio del personale interno ed "
                        "esterno")},
        {QStringLiteral("CodiceD"), QStringLiteral("Label_D"),
         QStringLiteral("D) SPESE PER INFORMAZIONE, PUBBLICITÀ, DIFFUSIONE DEI RISULTATI")},
        {QStringLiteral("CodiceF"), QStringLiteral("Label_F"),
         QStringLiteral("F) I.V.A. ED ALTRE IMPOSTE E TASSE")},
    };
    return rows;
}

std::optional<StatementRow> statementRowOf(const QString& code)
{
    for (const StatementRow& row : statementRows())
        if (row.code == code)
            return row;
    return std::nullopt;
}

QList<std::pair<QString, Amount>> unplacedCodes(const PeriodExpenses& expenses)
{
    QList<std::pair<QString, Amount>> unplaced;
    for (auto sum = expenses.byCode.constBegin(); sum != expenses.byCode.constEnd(); ++sum)
        if (!statementRowOf(sum.key()))
            unplaced.append({sum.key(), sum.value()});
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
