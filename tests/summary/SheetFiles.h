#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace brevandia::test {

// Reads back what the export writes, independently of the writers: CSV rows as a spreadsheet
// splits them, and the entries of a zip archive with stored entries.

// Rows of fields, ";" between fields, quotes doubled inside quoted fields, CRLF between rows.
// The byte order mark must lead; `hadBom` says whether it did.
QList<QStringList> readCsv(const QByteArray& bytes, bool* hadBom);

struct ReadZipEntry
{
    QString name;
    quint16 method = 0xFFFF;
    bool crcMatches = false;
    QByteArray data;
};
// The entries in the order of the local headers; empty when the archive is broken (sizes,
// signatures or the central directory's count do not agree).
QList<ReadZipEntry> readZip(const QByteArray& bytes);

} // namespace brevandia::test
