#pragma once

#include <QString>

class QImage;

namespace brevandia {

// Saves `picture` as the JPEG file `path`, through AtomicFile: the earlier picture stays whole
// until the new one is written and flushed. Throws Failure naming the file and the reason.
void savePicture(const QImage& picture, const QString& path, int quality = 90);

} // namespace brevandia
