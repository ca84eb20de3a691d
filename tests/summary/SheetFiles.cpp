#include "SheetFiles.h"

#include <QtEndian>

#include <zlib.h>

namespace brevandia::test {

namespace {

// CRC-32 bit by bit, as the zip format defines it; slow and plain on purpose.
quint32 crcOf(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

// A raw deflate stream (no zlib header, as zip has it) inflated; empty when it is broken or
// gives other than `size` bytes.
QByteArray inflated(const QByteArray& raw, quint32 size)
{
    QByteArray out(qsizetype(size) + 1, Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
    stream.avail_in = uInt(raw.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && stream.total_out == size;
    inflateEnd(&stream);
    if (!whole)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

} // namespace

QList<QStringList> readCsv(const QByteArray& bytes, bool* hadBom)
{
    *hadBom = bytes.startsWith("\xEF\xBB\xBF");
    const QString text = QString::fromUtf8(*hadBom ? bytes.mid(3) : bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QChar('"')) {
                if (i + 1 < text.size() && text[i + 1] == QChar('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QChar('"')) {
            quoted = true;
        } else if (c == QChar(';')) {
            row << field;
            field.clear();
        } else if (c == QChar('\r') && i + 1 < text.size() && text[i + 1] == QChar('\n')) {
            row << field;
            field.clear();
            rows << row;
            row.clear();
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

QList<ReadZipEntry> readZip(const QByteArray& bytes)
{
    const auto u16 = [&bytes](qsizetype at) {
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    };
    const auto u32 = [&bytes](qsizetype at) {
        return qFromLittleEndian<quint32>(bytes.constData() + at);
    };
    // The end record names the central directory, which has the sizes of entries whose local
    // header left them for the data descriptor.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > bytes.size())
        return {};
    const quint16 count = u16(end + 10);
    qsizetype central = u32(end + 16);
    QList<ReadZipEntry> entries;
    qsizetype at = 0; // the next local header: entries follow one another without gaps
    for (int i = 0; i < count; ++i) {
        if (central + 46 > end || u32(central) != 0x02014b50)
            return {};
        const quint16 flags = u16(central + 8);
        ReadZipEntry entry;
        entry.method = u16(central + 10);
        const quint32 crc = u32(central + 16);
        const quint32 compressed = u32(central + 20);
        const quint32 size = u32(central + 24);
        const quint16 nameLength = u16(central + 28);
        const qsizetype skip = nameLength + u16(central + 30) + u16(central + 32);
        entry.name = QString::fromUtf8(bytes.mid(central + 46, nameLength));
        if (qsizetype(u32(central + 42)) != at || at + 30 > bytes.size() || u32(at) != 0x04034b50 ||
            u16(at + 6) != flags || u16(at + 8) != entry.method ||
            bytes.mid(at + 30, u16(at + 26)) != entry.name.toUtf8())
            return {};
        // Sizes and CRC in the local header, or zero there and in a descriptor after the data.
        const bool after = (flags & 0x0008) != 0;
        if (!after && (u32(at + 14) != crc || u32(at + 18) != compressed || u32(at + 22) != size))
            return {};
        const qsizetype start = at + 30 + u16(at + 26) + u16(at + 28);
        const QByteArray raw = bytes.mid(start, compressed);
        if (raw.size() != qsizetype(compressed))
            return {};
        at = start + compressed;
        if (after) {
            if (at + 4 <= bytes.size() && u32(at) == 0x08074b50)
                at += 4;
            if (at + 12 > bytes.size() || u32(at) != crc || u32(at + 4) != compressed ||
                u32(at + 8) != size)
                return {};
            at += 12;
        }
        entry.compressedSize = compressed;
        if (entry.method == 0) {
            entry.data = raw;
        } else if (entry.method == 8) {
            entry.data = inflated(raw, size);
        } else {
            return {};
        }
        if (entry.data.size() != qsizetype(size))
            return {};
        entry.crcMatches = crcOf(entry.data) == crc;
        entries << entry;
        central += 46 + skip;
    }
    // The directory starts where the last entry ends, and ends at the end record.
    if (qsizetype(u32(end + 16)) != at || central != end || qsizetype(u32(end + 12)) != end - at)
        return {};
    return entries;
}

} // namespace brevandia::test
