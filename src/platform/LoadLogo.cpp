#include "platform/LoadLogo.h"

#include "platform/Failure.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace brevandia {

namespace {

// The splash and the menu show the same logo one after the other: the file is decoded once
// and scaled once for each box size, as long as it is the same file, unchanged.
struct LastLogo
{
    QString path;
    qint64 bytes = -1;
    QDateTime modified;
    QImage picture;
    QSize room;
    QPixmap shown;

    bool holds(const QFileInfo& file) const
    {
        return !picture.isNull() && path == file.absoluteFilePath() && bytes == file.size() &&
               modified == file.lastModified();
    }
};

LastLogo& lastLogo()
{
    static LastLogo logo;
    return logo;
}

} // namespace

void loadLogo(QLabel& image, const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        throw Failure(QStringLiteral("Il file del logo non esiste: %1").arg(path));
    LastLogo& last = lastLogo();
    if (!last.holds(file)) {
        QImageReader reader(path);
        QImage picture = reader.read();
        if (picture.isNull())
            throw Failure(QStringLiteral("Il file %1 non è un'immagine leggibile (%2).")
                              .arg(path, reader.errorString()));
        last = LastLogo{file.absoluteFilePath(), file.size(), file.lastModified(),
                        std::move(picture), {}, {}};
    }
    // The whole picture in its proportions, centred in the box: a logo is never stretched.
    const QSize room = image.contentsRect().size();
    if (last.shown.isNull() || last.room != room) {
        last.room = room;
        last.shown = QPixmap::fromImage(
            room.isEmpty() ? last.picture
                           : last.picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    image.setScaledContents(false);
    image.setAlignment(Qt::AlignCenter);
    image.setPixmap(last.shown);
}

} // namespace brevandia
