#include "platform/LoadLogo.h"

#include "platform/Failure.h"
#include "platform/LogoCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace brevandia {

namespace {

// The splash and the menu show the same logo one after the other: the file is decoded at
// most once and scaled once for each box size, as long as it is the same file, unchanged;
// a box it was scaled for in an earlier run takes the picture kept then (LogoCache).
struct LastLogo
{
    QString path;
    qint64 bytes = -1;
    QDateTime modified;
    QImage picture; // the file decoded, once a box needed it
    QSize room;
    QPixmap shown;

    bool isOf(const QFileInfo& file) const
    {
        return path == file.absoluteFilePath() && bytes == file.size() &&
               modified == file.lastModified();
    }
};

LastLogo& lastLogo()
{
    static LastLogo logo;
    return logo;
}

// The largest box a logo is shown in (the menu's, 159 x 158; the splash's and the association
// window's are smaller).
constexpr QSize kLargestBox(160, 160);

// A JPEG decodes straight to a half, a quarter or an eighth of its size, at a fraction of the
// work: a photo of some megapixels is decoded as small as that allows while still twice the
// largest box, so that the scaling to each box still averages many pixels into one.
void decodeNoLargerThanNeeded(QImageReader& reader)
{
    const QSize full = reader.size();
    if (reader.format() != "jpeg" || full.isEmpty())
        return;
    const QSize shown = full.scaled(kLargestBox, Qt::KeepAspectRatio);
    int fraction = 1;
    while (fraction < 8 && full.width() / (fraction * 2) >= 2 * shown.width() &&
           full.height() / (fraction * 2) >= 2 * shown.height())
        fraction *= 2;
    if (fraction > 1)
        reader.setScaledSize(QSize((full.width() + fraction - 1) / fraction,
                                   (full.height() + fraction - 1) / fraction));
}

// The file decoded, as small as the boxes allow; throws Failure when it is not a picture.
const QImage& decoded(LastLogo& last, const QString& path)
{
    if (last.picture.isNull()) {
        QImageReader reader(path);
        decodeNoLargerThanNeeded(reader);
        last.picture = reader.read();
        if (last.picture.isNull())
            throw Failure(QStringLiteral("Il file %1 non è un'immagine leggibile (%2).")
                              .arg(path, reader.errorString()));
    }
    return last.picture;
}

// The whole picture in its proportions, as large as `room` holds.
QImage scaledFor(LastLogo& last, const QFileInfo& file, const QSize& room)
{
    if (room.isEmpty())
        return decoded(last, file.filePath());
    const LogoCache cache;
    QImage kept = cache.find(file, room);
    if (!kept.isNull())
        return kept;
    QImage scaled =
        decoded(last, file.filePath()).scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cache.keep(file, room, scaled);
    return scaled;
}

} // namespace

void loadLogo(QLabel& image, const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        throw Failure(QStringLiteral("Il file del logo non esiste: %1").arg(path));
    LastLogo& last = lastLogo();
    if (!last.isOf(file))
        last = LastLogo{file.absoluteFilePath(), file.size(), file.lastModified(), {}, {}, {}};
    // Centred in the box: a logo is never stretched.
    const QSize room = image.contentsRect().size();
    if (last.shown.isNull() || last.room != room) {
        last.shown = QPixmap::fromImage(scaledFor(last, file, room));
        last.room = room;
    }
    image.setScaledContents(false);
    image.setAlignment(Qt::AlignCenter);
    image.setPixmap(last.shown);
}

} // namespace brevandia
