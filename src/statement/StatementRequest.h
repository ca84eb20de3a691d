#pragma once

#include <QString>

namespace brevandia {

// The stored period a statement is printed for, as the register holds it. The figures are
// not part of it: they are read from the register when the pages are filled.
struct StatementRequest
{
    qint64 periodId = 0;  // RendID
    QString year;         // the period's year text (Anno)
    int periodNumber = 0; // TrimID, 1 to 5
    QString label;        // Periodo, "1 Trimestre"
    QString months;       // the months printed in the "mese di" boxes
    QString updateDate;   // the period's update date, dd/mm/yyyy
};

} // namespace brevandia
