#pragma once

#include <QList>
#include <functional>

class QWidget;

namespace brevandia {

// Sizes top-level windows to the full height of the available screen area and sets them side
// by side, in their order; when they do not fit side by side they are cascaded so that the
// title of each stays in sight. `widthForHeight` gives a window's width for a height (both
// without the window manager's frame); side by side, a window is widened up to
// `preferredWidth` where the screen has room.
void tileSideBySide(const QList<QWidget*>& windows, const std::function<int(int)>& widthForHeight,
                    int preferredWidth = 0);

} // namespace brevandia
