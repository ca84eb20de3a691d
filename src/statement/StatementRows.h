#pragma once

#include "data/Amount.h"
#include "data/StatementData.h"

#include <QList>
#include <QString>
#include <optional>

namespace brevandia {

// A row of the statement's cost table (page 2) and the category code that feeds it.
struct StatementRow
{
    QString code;        // "CodiceA2"
    QString cell;        // the amount cell of page 2, "Label_A2"
    QString description; // as the row prints it, "A.2) Locazione, ammortamento ..."
};

// The rows in the order the page prints them, B.3 included.
const QList<StatementRow>& statementRows();
// The row a code feeds: exact spelling, as the statement compares it. Nothing for any other.
std::optional<StatementRow> statementRowOf(const QString& code);

// The codes of a period's items that feed no row, with the sum of their items: they count in
// the page's total and in no row. Ordered by code.
QList<std::pair<QString, Amount>> unplacedCodes(const PeriodExpenses& expenses);
// What the user is told before the pages are shown; empty when every item has its row.
QString unplacedCodesWarning(const PeriodExpenses& expenses);

} // namespace brevandia
