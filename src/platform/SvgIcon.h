#pragma once

#include <QIcon>
#include <QString>

namespace brevandia {

// An icon drawn from the SVG file `path` at the size it is shown, read only when it is first
// drawn: an SVG icon made the usual way is read through once when made and again when drawn,
// on the way to the menu for five buttons and the window icon.
QIcon svgIcon(const QString& path);

} // namespace brevandia
