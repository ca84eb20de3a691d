#pragma once

#include <QIcon>
#include <QString>

namespace brevandia {

// An icon of the program's SVG file `path`, drawn when first shown at a size: at the sizes the
// window icon and the menu's buttons are shown in, from the pixels drawn when the program was
// built (PrerenderedIcons), so that no start needs the SVG library; at any other, by Qt's own
// SVG icons.
QIcon svgIcon(const QString& path);

} // namespace brevandia
