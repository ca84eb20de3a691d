// The register window's printout, its check and the yearly closing: the register of volunteers
// as a document that leaves the program, and what tells whether it still is what was signed.
#include "volunteers/FormVolontari.h"

#include "data/readers/VolunteerClosing.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "report/ReportOutput.h"
#include "ui_FormVolontari.h"
#include "volunteers/ClosingFiles.h"
#include "volunteers/VolunteerRegisterPages.h"

#include <QDir>
#include <QPrinter>

namespace brevandia {

// Checks the register's chain of entries and shows the verdict. An unsound chain is a result, not
// a failure: it comes back as a verdict and is shown as a warning, while guarded() deals with a
// register that cannot be read.
void FormVolontari::Com_Verifica_Click()
{
    guarded([this] {
        const RegisterVerdict verdict =
            VolunteerClosings::chainVerdict(VolunteerRegister::verify(db()));
        if (verdict.sound)
            context_.dialogs.information(verdict.text);
        else
            context_.dialogs.warning(verdict.text);
    });
}

// Chooses the printer first and reads the register afterwards, so a cancelled dialog costs no
// reading.
void FormVolontari::Com_StampaRegistro_Click()
{
    guarded([this] {
        QPrinter printer(QPrinter::HighResolution);
        report::preparePrinter(printer);
        printer.setDocName(QStringLiteral("Registro dei volontari"));
        if (!context_.dialogs.choosePrinter(printer, QStringLiteral("Stampa registro volontari")))
            return;
        // Applied a second time because the dialog works on this same printer object and may have
        // left other settings on it. The first call only gives the dialog its starting values.
        report::preparePrinter(printer);
        // Read when printing: the pages show the register as it is at this moment.
        const QList<report::ReportLayout> pages =
            volunteerRegisterPages(readVolunteerRegisterPrintout(db()), context_.clock.today());
        if (!report::printDocument(printer, pages))
            throw Failure(QStringLiteral("Impossibile stampare: la stampante non risponde. "
                                         "Controllare che sia accesa e collegata, poi "
                                         "riprovare."));
    });
}

void FormVolontari::Com_PdfRegistro_Click()
{
    guarded([this] {
        const std::optional<QString> chosenPath = context_.dialogs.saveFileName(
            QStringLiteral("Salva in PDF"),
            QDir(report::documentsFolder()).filePath(QStringLiteral("Registro dei volontari.pdf")),
            QStringLiteral("Documenti PDF (*.pdf)"));
        // A cancelled dialog may come back as no value or as an empty path; both end here without
        // a message.
        if (!chosenPath || chosenPath->isEmpty())
            return;
        // The ending is settled before writing, so that the file written and the path in the
        // message are the same.
        const QString path = report::withPdfEnding(*chosenPath);
        report::writePdf(
            volunteerRegisterPages(readVolunteerRegisterPrintout(db()), context_.clock.today()),
            path, QStringLiteral("Registro dei volontari"));
        context_.dialogs.information(
            QStringLiteral("Il file PDF è stato salvato:\n%1").arg(QDir::toNativeSeparators(path)));
    });
}

// Asks for the year, then for the place, and only then writes the closing's two files, a PDF and a
// text. Cancelling either dialog leaves nothing written.
void FormVolontari::Com_Chiusura_Click()
{
    guarded([this] {
        // Read once, so that the proposed year, the upper limit and the date given to the files
        // agree even if midnight passes while a dialog is open. The proposal changes after June:
        // on 10 March 2025 it is 2024, on 10 September 2025 it is 2025.
        const QDate today = context_.clock.today();
        // Early in the year the closing is the one of the year just ended.
        const int proposed = today.month() <= 6 ? today.year() - 1 : today.year();
        const std::optional<QString> typed = context_.dialogs.input(
            QStringLiteral("Chiusura annuale"),
            QStringLiteral("Anno della chiusura del registro dei volontari:"), QPoint(),
            QString::number(proposed));
        if (!typed)
            return;
        bool number = false;
        const int year = typed->trimmed().toInt(&number);
        // The current year is accepted, later ones are not. Spaces around the number do no harm,
        // "abc" fails the conversion, and "24" converts but falls below 1900, so a year shortened
        // to two digits is refused instead of being taken literally.
        if (!number || year < 1900 || year > today.year())
            throw Failure(QStringLiteral("Anno della chiusura: \"%1\" non è un anno valido. "
                                         "Scrivere l'anno con quattro cifre, per esempio %2. "
                                         "Nulla è stato scritto.")
                              .arg(typed->trimmed())
                              .arg(proposed));
        // Asked after the year has been checked, because the suggested name contains it: for 2024
        // it is "Registro dei volontari - chiusura 2024.pdf".
        const std::optional<QString> chosenPath = context_.dialogs.saveFileName(
            QStringLiteral("Cartella e nome dei file della chiusura"),
            QDir(report::documentsFolder())
                .filePath(QStringLiteral("Registro dei volontari - chiusura %1.pdf").arg(year)),
            QStringLiteral("Documenti PDF (*.pdf)"));
        if (!chosenPath || chosenPath->isEmpty())
            return;
        // Only the PDF's path is chosen by the user; the path of the text file comes back in the
        // result, which is why the message takes both from there.
        const WrittenClosing written =
            writeClosingFiles(db(), year, report::withPdfEnding(*chosenPath), today);
        context_.dialogs.information(
            QStringLiteral("Chiusura del %1 scritta:\n%2\n%3\n\nVoci: %4; impronta dell'ultima "
                           "voce:\n%5\n\nI due file vanno firmati digitalmente e marcati "
                           "temporalmente con gli strumenti dell'associazione.")
                .arg(year)
                .arg(QDir::toNativeSeparators(written.pdfPath),
                     QDir::toNativeSeparators(written.textPath))
                .arg(written.closing.entries)
                .arg(written.closing.lastHash));
    });
}

// Compares the register as it is now with a closing written earlier. It reads the text file, not
// the PDF, hence the *.txt filter.
void FormVolontari::Com_ConfrontaChiusura_Click()
{
    guarded([this] {
        const std::optional<QString> path = context_.dialogs.openFileName(
            QStringLiteral("File di una chiusura annuale"), report::documentsFolder(),
            QStringLiteral("Chiusura del registro dei volontari (*.txt)"));
        if (!path || path->isEmpty())
            return;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("Impossibile leggere il file %1: %2")
                              .arg(QDir::toNativeSeparators(*path), file.errorString()));
        // At most 65536 bytes are read, so picking some huge file by mistake does not load it
        // whole. Only that first part is parsed, so the closing's data has to lie within it.
        const std::optional<VolunteerClosing> closing = VolunteerClosings::parse(file.read(64 * 1024));
        // A file that is no closing is reported as a failure, kept apart from the warning below,
        // which means that a valid closing and the register do not agree.
        if (!closing)
            throw Failure(QStringLiteral("Il file %1 non è una chiusura del registro dei "
                                         "volontari: mancano l'ultima voce o la sua impronta.")
                              .arg(QDir::toNativeSeparators(*path)));
        const RegisterVerdict verdict = VolunteerClosings::compare(db(), *closing);
        if (verdict.sound)
            context_.dialogs.information(verdict.text);
        else
            context_.dialogs.warning(verdict.text);
    });
}

} // namespace brevandia
