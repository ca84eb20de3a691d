#pragma once

class QWidget;

namespace brevandia {

// Places a top-level window in the middle of its screen.
void centreOnScreen(QWidget& window);

} // namespace brevandia
