/*
 * Holds a fixed table that ties a category code to the amount cell it feeds and to the Italian
 * title printed for that row. statementRows() builds the list once and hands out a reference to
 * it, and statementRowOf() searches the same list, so the two cannot disagree. The order of the
 * list is the printed order.
 */
#include "data/values/StatementRowTable.h"

namespace brevandia {

const QList<StatementRow>& statementRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The cell name is spelled out per row because it does not follow from the code:
    // CodiceB3 feeds Label40.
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
    // The comparison is case-sensitive, so "codicea2" finds nothing. The caller gets its own copy
    // of the row, not a reference into the table.
    for (const StatementRow& row : statementRows())
        if (row.code == code)
            return row;
    return std::nullopt;
}

} // namespace brevandia
