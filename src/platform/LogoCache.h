#pragma once

#include <QFileInfo>
#include <QImage>
#include <QSize>

namespace brevandia {

// The association's logo as last scaled for a box, kept between runs in the user's cache
// folder: at every start the splash and the menu show it, and decoding the picture file and
// scaling it again took most of what the two windows cost. One file for each logo file and
// box, named after them; it holds the logo file's size and modification time, so that a logo
// replaced under the same name is never shown as it was.
class LogoCache
{
public:
    // The folder it keeps them in (the user's cache folder, unless `folder` is given).
    explicit LogoCache(QString folder = {});

    // The picture kept for `logo` in `box`; a null image when there is none, when the logo file
    // changed since, or when what is there cannot be read as such a picture.
    QImage find(const QFileInfo& logo, const QSize& box) const;
    // Keeps `shown` for `logo` in `box`, replacing what was there whole or not at all. Only a
    // cache: a folder that cannot be written, or a full drive, leaves the logo shown as it is
    // and the next start decodes the file again.
    void keep(const QFileInfo& logo, const QSize& box, const QImage& shown) const;

    QString pathFor(const QFileInfo& logo, const QSize& box) const;

private:
    QString folder_;
};

} // namespace brevandia
