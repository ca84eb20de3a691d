/*
 * Closes a year of the volunteers' register and writes the result as a PDF and a text file. The
 * closing and the printout are taken under one snapshot, so both files describe the same state;
 * the files are then made from those values without another read.
 */
#include "volunteers/ClosingFiles.h"

#include "data/engine/Sql.h"
#include "platform/AtomicWrite.h"
#include "report/ReportOutput.h"
#include "volunteers/VolunteerRegisterPages.h"

namespace brevandia {

QString closingTextPath(const QString& pdfPath)
{
    QString base = pdfPath;
    // The ending is matched in any case: "2024.PDF" gives "2024.txt", and a name without it just
    // gains ".txt".
    if (base.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".txt");
}

WrittenClosing writeClosingFiles(const QSqlDatabase& db, int year, const QString& pdfPath,
                                 const QDate& printedOn)
{
    WrittenClosing written;
    VolunteerRegisterPrintout printout;
    {
        // The pages and the hash from one state of the register.
        ReadSnapshot snapshot(db);
        written.closing = VolunteerClosings::close(db, year, QDateTime::currentDateTimeUtc());
        printout = readVolunteerRegisterPrintout(db);
    }
    printout.title = QStringLiteral("Registro dei volontari - chiusura dell'anno %1").arg(year);
    written.pdfPath = pdfPath;
    written.textPath = closingTextPath(pdfPath);
    report::writePdf(volunteerRegisterPages(printout, printedOn), written.pdfPath, printout.title);
    replaceFileAtomically(written.textPath, VolunteerClosings::text(written.closing),
                          FileAccess::OwnerOnly, QStringLiteral("file di chiusura"));
    return written;
}

} // namespace brevandia
