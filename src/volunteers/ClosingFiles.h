#pragma once

#include "data/readers/VolunteerClosing.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace brevandia {

struct WrittenClosing
{
    VolunteerClosing closing;
    QString pdfPath, textPath;
};

// The yearly closing of the register of volunteers: the register's printout as `pdfPath` and,
// beside it with the same name ending in .txt, the closing's text with the last entry and its
// hash, both written whole or not at all. Refused (Failure) when the chain no longer holds.
WrittenClosing writeClosingFiles(const QSqlDatabase& db, int year, const QString& pdfPath,
                                 const QDate& printedOn);

// The text file that goes with a closing's PDF.
QString closingTextPath(const QString& pdfPath);

} // namespace brevandia
