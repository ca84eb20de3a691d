#include "SheetFiles.h"

#include <QtEndian>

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
    QList<ReadZipEntry> entries;
    qsizetype at = 0;
    while (at + 30 <= bytes.size() && u32(at) == 0x04034b50) {
        ReadZipEntry entry;
        entry.method = u16(at + 8);
        const quint32 crc = u32(at + 14);
        const quint32 size = u32(at + 18);
        const quint16 nameLength = u16(at + 26);
        const quint16 extra = u16(at + 28);
        entry.name = QString::fromUtf8(bytes.mid(at + 30, nameLength));
        entry.data = bytes.mid(at + 30 + nameLength + extra, size);
        if (entry.data.size() != qsizetype(size))
            return {};
        entry.crcMatches = crcOf(entry.data) == crc;
        entries << entry;
        at += 30 + nameLength + extra + size;
    }
    // The end record closes the archive and counts the entries.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || u16(end + 10) != entries.size() || qsizetype(u32(end + 16)) != at)
        return {};
    return entries;
}

} // namespace brevandia::test
