#pragma once

#include <QString>
#include <QStringView>

namespace brevandia {

// An SVG picture of the program's resources drawn when the program was built: `side` x `side`
// pixels, premultiplied ARGB32 as QImage holds them.
struct PrerenderedIcon
{
    const char* path; // the SVG file's resource path
    int side;
    const unsigned char* pixels;
};

// The picture drawn for `path` at `side` pixels, or null when it was not drawn at that size.
const PrerenderedIcon* findPrerenderedIcon(QStringView path, int side);

} // namespace brevandia
