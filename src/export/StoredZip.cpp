/*
 * Builds an uncompressed zip archive in memory. storedZip() walks the entries once, writing a
 * local header and the data to one buffer and the matching central directory record to another,
 * then joins the two and adds the end record. The put16() and put32() calls lay out the zip format
 * field by field, so their order and widths are fixed.
 */
#include "export/StoredZip.h"

#include "platform/Failure.h"

#include <QtEndian>
#include <array>

namespace brevandia {

namespace {

constexpr quint16 kVersion = 20;       // 2.0: what a reader needs for stored entries
constexpr quint16 kUtf8Names = 0x0800; // names are UTF-8
constexpr quint16 kDosTime = 0;        // 00:00:00
constexpr quint16 kDosDate = (2020 - 1980) << 9 | 1 << 5 | 1; // 01/01/2020: a fixed stamp

void put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

std::array<quint32, 256> crcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        // Takes one byte value through eight bit steps, lowest bit first. 128 shifts seven times
        // down to 1, and the eighth step then gives 0xEDB88320.
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

} // namespace

quint32 zipCrc32(const QByteArray& data)
{
    static const std::array<quint32, 256> table = crcTable();
    // Starting from all ones makes leading zero bytes count. Empty data gives 0, as the two
    // inversions cancel.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray storedZip(const QList<ZipEntry>& entries)
{
    QByteArray archive;
    QByteArray directory;
    for (const ZipEntry& entry : entries) {
        // Without zip64 an archive stops at 4 GiB: say so rather than write a broken file.
        if (quint64(archive.size()) + quint64(entry.data.size()) > 0xFFFF0000ull)
            throw Failure(QStringLiteral("Il foglio di calcolo supera i 4 GB: esportare un "
                                         "intervallo di periodi più breve."));
        const QByteArray name = entry.name.toUtf8();
        const quint32 crc = zipCrc32(entry.data);
        // The check above keeps both numbers within 32 bits. The offset is taken before anything
        // of this entry is appended, so it points at its local header.
        const auto size = quint32(entry.data.size());
        const auto offset = quint32(archive.size());

        put32(archive, 0x04034b50);
        put16(archive, kVersion);
        put16(archive, kUtf8Names);
        put16(archive, 0); // stored
        put16(archive, kDosTime);
        put16(archive, kDosDate);
        put32(archive, crc);
        // Compressed and uncompressed size, equal because the data is stored as it is.
        put32(archive, size);
        put32(archive, size);
        put16(archive, quint16(name.size()));
        put16(archive, 0);
        archive.append(name);
        archive.append(entry.data);

        put32(directory, 0x02014b50);
        put16(directory, kVersion);
        put16(directory, kVersion);
        put16(directory, kUtf8Names);
        put16(directory, 0);
        put16(directory, kDosTime);
        put16(directory, kDosDate);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, quint16(name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory.append(name);
    }
    // Taken before the directory is appended, so it marks where the directory starts. With no
    // entries the result is the 22-byte end record alone.
    const auto directoryOffset = quint32(archive.size());
    archive.append(directory);
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, quint16(entries.size()));
    put16(archive, quint16(entries.size()));
    put32(archive, quint32(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

} // namespace brevandia
