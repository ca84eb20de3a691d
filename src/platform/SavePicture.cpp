/*
 * Encodes an image as JPEG in memory, then hands the finished bytes to replaceFileAtomically.
 */
#include "platform/SavePicture.h"

#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace brevandia {

void savePicture(const QImage& picture, const QString& path, int quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Encoding comes before any disk work, so a failed conversion creates no folder and leaves the
    // file at `path` as it was.
    if (!picture.save(&buffer, "JPG", quality))
        throw Failure(QStringLiteral("Impossibile scrivere l'immagine %1: non si può convertire "
                                     "in JPEG.")
                          .arg(QDir::toNativeSeparators(path)));
    QDir().mkpath(QFileInfo(path).absolutePath());
    replaceFileAtomically(path, jpeg, FileAccess::AsBefore, QStringLiteral("immagine"));
}

} // namespace brevandia
