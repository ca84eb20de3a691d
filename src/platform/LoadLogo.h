#pragma once

#include <QString>

class QLabel;

namespace brevandia {

// Shows the picture file in the label, scaled to the label's box; throws Failure naming the
// file when it is missing or not a picture.
void loadLogo(QLabel& image, const QString& path);

} // namespace brevandia
