#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace brevandia {

// A row of the statement's cost table (page 2) and the category code that feeds it: the codes
// the register files items under, and the titles the statement and the summaries print.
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

} // namespace brevandia
