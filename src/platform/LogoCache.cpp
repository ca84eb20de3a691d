/*
 * Stores each scaled logo as one file made of a header, a stamp and raw pixels, and reads it back
 * without decoding. The lookup and the store build the file name and the stamp with the same
 * helpers, so they agree only while both go through them. The lookup takes a file whose header,
 * stamp, length and checksum all match; otherwise it gives a null image, which the caller takes as
 * a sign to scale the logo again. A folder that cannot be determined turns both into doing
 * nothing.
 */
#include "platform/LogoCache.h"

#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstring>

#include <zlib.h>

namespace brevandia {

namespace {

// A kept picture is the scaled pixels as they are in memory, behind a header: read back, it
// needs no decoding (a PNG of it took more work to decode than the logo itself).
constexpr char kMagic[8] = {'B', 'R', 'V', 'L', 'O', 'G', 'O', '1'};

// Written and read as it lies in memory, 32 bytes in the machine's own byte order. A change to
// these fields needs a new kMagic, or files kept earlier would be read with the wrong meaning.
struct Header
{
    char magic[8];
    quint32 stampBytes; // the stamp follows the header, then the pixels
    qint32 width;
    qint32 height;
    qint32 format;
    quint32 pixelBytes;
    quint32 pixelCrc;
};

// Identifies the logo's state as well as the box: a new size or modification time gives a
// different stamp, and find() then refuses the kept file.
QByteArray stampOf(const QFileInfo& logo, const QSize& box)
{
    return QStringLiteral("%1\n%2 bytes\n%3\n%4x%5")
        .arg(logo.absoluteFilePath())
        .arg(logo.size())
        .arg(logo.lastModified().toMSecsSinceEpoch())
        .arg(box.width())
        .arg(box.height())
        .toUtf8();
}

// What scaling to `box` in proportion gives: no larger than the box, and as wide or as tall.
bool fitsExactly(const QSize& picture, const QSize& box)
{
    // For a 150 x 150 box, 150 x 75 passes because the width fills it; 140 x 70 touches neither
    // side and is refused.
    return picture.width() > 0 && picture.height() > 0 && picture.width() <= box.width() &&
           picture.height() <= box.height() &&
           (picture.width() == box.width() || picture.height() == box.height());
}

// These formats take four bytes a pixel, which the row arithmetic in find() and keep() relies on.
// It also vets the number read from a file before it is cast to QImage::Format.
bool isKeptFormat(qint32 format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

quint32 crcOf(const uchar* bytes, quint32 size)
{
    return quint32(crc32(crc32(0L, Z_NULL, 0), bytes, size));
}

} // namespace

LogoCache::LogoCache(QString folder) : folder_(std::move(folder))
{
    // When the system names no cache location either, folder_ stays empty and pathFor() returns an
    // empty path.
    if (folder_.isEmpty()) {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (!cache.isEmpty())
            folder_ = QDir(cache).filePath(QStringLiteral("loghi"));
    }
}

QString LogoCache::pathFor(const QFileInfo& logo, const QSize& box) const
{
    if (folder_.isEmpty())
        return {};
    // Size and modification time are left out on purpose: a changed logo maps to the same file and
    // replaces the old picture instead of adding another.
    const QByteArray name = QStringLiteral("%1\n%2x%3")
                                .arg(logo.absoluteFilePath())
                                .arg(box.width())
                                .arg(box.height())
                                .toUtf8();
    const QByteArray digest = QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex();
    return QDir(folder_).filePath(QString::fromLatin1(digest) + QStringLiteral(".logo"));
}

QImage LogoCache::find(const QFileInfo& logo, const QSize& box) const
{
    const QString path = pathFor(logo, box);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stamp = stampOf(logo, box);
    const QByteArray bytes = file.readAll();
    Header header;
    // Must come before the memcpy, which would read past the end of a shorter file.
    if (bytes.size() < qsizetype(sizeof header))
        return {};
    std::memcpy(&header, bytes.constData(), sizeof header);
    const QSize size(header.width, header.height);
    // The order matters: the size is held within the box before it is multiplied, and the total
    // length is checked before sliced(), which needs its range to exist. A 150 x 75 picture must
    // have 45000 pixel bytes, after the 32 of the header and the stamp.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
        header.stampBytes != quint32(stamp.size()) || !fitsExactly(size, box) ||
        !isKeptFormat(header.format) ||
        header.pixelBytes != quint32(size.width() * 4 * size.height()) ||
        bytes.size() != qsizetype(sizeof header + header.stampBytes + header.pixelBytes) ||
        QByteArrayView(bytes).sliced(sizeof header, header.stampBytes) != stamp)
        return {};
    const auto* pixels =
        reinterpret_cast<const uchar*>(bytes.constData()) + sizeof header + header.stampBytes;
    if (crcOf(pixels, header.pixelBytes) != header.pixelCrc)
        return {};
    // The image shares the bytes read, which it keeps until it is let go.
    auto* held = new QByteArray(bytes);
    // The copy in `held` shares its buffer with `bytes`, so `pixels` stays valid after this method
    // returns; the cleanup function frees it with the last image using it.
    return QImage(
        pixels, size.width(), size.height(), size.width() * 4, QImage::Format(header.format),
        [](void* data) { delete static_cast<QByteArray*>(data); }, held);
}

void LogoCache::keep(const QFileInfo& logo, const QSize& box, const QImage& shown) const
{
    const QString path = pathFor(logo, box);
    if (path.isEmpty() || !fitsExactly(shown.size(), box))
        return;
    // Other formats are converted to one find() accepts, keeping transparency where the picture
    // has it.
    const QImage picture =
        isKeptFormat(shown.format())
            ? shown
            : shown.convertToFormat(shown.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
    const QByteArray stamp = stampOf(logo, box);
    const quint32 rowBytes = quint32(picture.width()) * 4;
    QByteArray pixels;
    pixels.reserve(qsizetype(rowBytes) * picture.height());
    // Copied row by row because a QImage's lines may be longer than their pixels; the file holds
    // rows of exactly width * 4 bytes, as find() expects.
    for (int y = 0; y < picture.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(picture.constScanLine(y)), rowBytes);
    Header header;
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.stampBytes = quint32(stamp.size());
    header.width = picture.width();
    header.height = picture.height();
    header.format = picture.format();
    header.pixelBytes = quint32(pixels.size());
    header.pixelCrc = crcOf(reinterpret_cast<const uchar*>(pixels.constData()), header.pixelBytes);
    QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes += stamp;
    bytes += pixels;
    if (!QDir().mkpath(folder_))
        return;
    try {
        replaceFileAtomically(path, bytes, FileAccess::OwnerOnly, QStringLiteral("copia del logo"));
    } catch (const Failure&) {
        // Nothing is lost: the logo is shown all the same, and decoded again next time.
    }
}

} // namespace brevandia
