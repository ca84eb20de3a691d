#pragma once

#include <QByteArray>
#include <QString>

namespace brevandia::import {

// What the first page of a file says about it, read before libmdb is let near the file.
struct JetHeader
{
    enum class Format { NotAccess, Jet3, Jet4, AccessNewer };
    Format format = Format::NotAccess;
    bool hasPassword = false;
};

// Reads the start of a file (at least the first 0x200 bytes when there are that many).
JetHeader inspectJetHeader(const QByteArray& start);

// The Italian message for a file that cannot be imported, or an empty text when it can.
// Never shows the password.
QString jetHeaderProblem(const JetHeader& header, const QString& path);

} // namespace brevandia::import
