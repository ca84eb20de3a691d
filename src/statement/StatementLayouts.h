#pragma once

#include "report/ReportLayout.h"

namespace brevandia {

// The two pages of the quarterly statement as designed, every variable field holding its
// design text: "0" in the amount cells and the total, empty elsewhere.
report::ReportLayout statementPage1Layout(); // StampaPag1Trimestre, the declaration
report::ReportLayout statementPage2Layout(); // StampaPag2Trimestre, costs and request

// What the user calls a page's field, for a message naming it ("Codice fiscale del
// responsabile"); the control name for a field without one.
QString statementFieldDescription(const QString& controlName);

// Where the user types what a field prints, in words that can follow "si scrive": the window
// by its title, and how to reach it from the main menu.
QString statementFieldWhere(const QString& controlName);

} // namespace brevandia
