/*
 * Reads an image file and shows it in a label. Both checks come before the label is touched, so a
 * throw leaves its earlier picture in place.
 */
#include "platform/LoadLogo.h"

#include "platform/Failure.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace brevandia {

void loadLogo(QLabel& image, const QString& path)
{
    if (!QFileInfo::exists(path))
        throw Failure(QStringLiteral("Il file del logo non esiste: %1").arg(path));
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw Failure(QStringLiteral("Il file %1 non è un'immagine leggibile (%2).")
                          .arg(path, reader.errorString()));
    // The whole picture in its proportions, centred in the box: a logo is never stretched.
    const QSize room = image.contentsRect().size();
    image.setScaledContents(false);
    image.setAlignment(Qt::AlignCenter);
    // A 400x200 picture in a 100x100 box becomes 100x50; a label with no room yet gets the picture
    // at full size.
    image.setPixmap(QPixmap::fromImage(
        room.isEmpty() ? picture
                       : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace brevandia
