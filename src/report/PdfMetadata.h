#pragma once

#include <QString>

namespace brevandia::report {

// What a PDF says of itself in its properties (title, subject, author) besides its pages; the
// author also names the program that made it ("creator"), and `identifier` is kept in the XMP
// metadata for a program that reads the file back (the statement's fingerprint).
struct PdfMetadata
{
    QString title;
    QString subject;
    QString author;
    QString identifier;
};

} // namespace brevandia::report
