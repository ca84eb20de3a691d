#pragma once

#include "report/PdfMetadata.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace brevandia::report {

// The XMP packet of a PDF/A-1b file: the metadata as Dublin Core (title, author, subject,
// identifier), the creator tool and producer, the creation date (`isoDate`, as the file's
// information dictionary holds it) and the PDF/A part and conformance.
QByteArray pdfArchiveXmp(const PdfMetadata& metadata, const QString& creator,
                         const QString& producer, const QString& isoDate);

// The creation date that Qt's PDF writer put in the information dictionary of `pdf`, in the
// ISO form XMP takes ("2027-01-03T08:26:01Z", "2027-01-03T09:26:01+01:00"); empty when none.
QString pdfCreationDate(const QByteArray& pdf);

// The same form for a moment, to the second, with its offset from UTC.
QString xmpDate(const QDateTime& moment);

// The identifier the XMP packet of `pdf` carries; empty when none.
QString pdfXmpIdentifier(const QByteArray& pdf);

} // namespace brevandia::report
