#pragma once

class QApplication;

namespace brevandia {

// What the program sets on its application before the first window: its name, Qt's Italian
// catalogue, one font family for every window, the wheel guard of the combo boxes, and the
// rule that only the main menu's exit ends the program.
void setUpApplication(QApplication& application);

} // namespace brevandia
