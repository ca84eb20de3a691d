#pragma once

class QWidget;

namespace brevandia {

// Places a top-level window in the middle of its screen's work area (the screen less its
// panels), title bar and borders included, even before the window manager has framed it.
void centreOnScreen(QWidget& window);

} // namespace brevandia
