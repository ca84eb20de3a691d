#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace brevandia::test {

// Reads back what the export writes, independently of the writers: CSV rows as a spreadsheet
// splits them, and the entries of a zip archive, stored or deflated.

// Rows of fields, ";" between fields, quotes doubled inside quoted fields, CRLF between rows.
// The byte order mark must lead; `hadBom` says whether it did.
QList<QStringList> readCsv(const QByteArray& bytes, bool* hadBom);

struct ReadZipEntry
{
    QString name;
    quint16 method = 0xFFFF; // 0 stored, 8 deflated
    qint64 compressedSize = 0;
    bool crcMatches = false;
    QByteArray data; // inflated
};
// The entries in the order of the local headers; empty when the archive is broken (sizes,
// signatures, local headers, data descriptors or the central directory do not agree, or a
// deflated entry does not inflate to its size).
QList<ReadZipEntry> readZip(const QByteArray& bytes);

} // namespace brevandia::test
