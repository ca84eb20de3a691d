#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace brevandia {

// A zip archive whose entries are stored without compression, in the order given: what an
// OpenDocument package needs (its "mimetype" entry must come first and stay uncompressed),
// written with Qt alone since Qt keeps its own zip writer private.
struct ZipEntry
{
    QString name;
    QByteArray data;
};

QByteArray storedZip(const QList<ZipEntry>& entries);

// The CRC-32 of zip archives (polynomial 0xEDB88320).
quint32 zipCrc32(const QByteArray& data);

} // namespace brevandia
