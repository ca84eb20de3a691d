#pragma once

class QWidget;

namespace brevandia {

// Moves a window that is about to be shown so that it leaves `anchor` (the main menu) in
// sight: beside it, or above or below it, on the anchor's screen. When the window fits
// nowhere around the anchor as it stands, the anchor moves to the top left corner first;
// when it fits nowhere even then, the window stands in the opposite corner and the anchor is
// raised over it.
void placeBeside(QWidget& window, QWidget& anchor);

} // namespace brevandia
