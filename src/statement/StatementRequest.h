#pragma once

#include <QString>

namespace brevandia {

// What the quarterly window hands to the statement: the period as it shows it.
struct StatementRequest
{
    QString year;              // the period's year text (Anno)
    int periodNumber = 0;      // TrimID, 1 to 5
    QString months;            // the months printed in the "mese di" boxes
    QString updateDate;        // the period's update date, dd/mm/yyyy
    QString totalContribution; // the volunteers' total reimbursement, as the window shows it
    QString totalExpenses;     // the expense items' total, as the window shows it
};

} // namespace brevandia
