/*
 * Fills the two empty page layouts with the statement's data and returns them ready to show. Each
 * value is set as the caption of a control found by section and name, so these names must agree
 * with the layouts. The signature is read separately by readSignature and passed in as an image,
 * so a problem with the picture does not stop the pages from being filled.
 */
#include "statement/StatementPages.h"

#include "statement/RecipientBlock.h"
#include "statement/StatementFigures.h"
#include "statement/StatementLayouts.h"
#include "statement/StatementRows.h"

#include <QFileInfo>
#include <QImageReader>

namespace brevandia {

namespace {

// Both layouts use these names for the same bands; the body of each page is in the page header.
const QString kReportHeader = QStringLiteral("Section4");
const QString kPageHeader = QStringLiteral("Section2");
const QString kPageFooter = QStringLiteral("Section3");

void fillPage1(report::ReportLayout& page, const StatementInputs& inputs)
{
    const AssociationRecord association = inputs.association.value_or(AssociationRecord{});
    page.setCaption(kReportHeader, QStringLiteral("Label_RagioneSociale"),
                    association.RagioneSociale);
    // Index 0 fills Label_Destinatario1. The layout has five such lines, numbered 1 to 5.
    for (int i = 0; i < inputs.recipients.size(); ++i)
        page.setCaption(kReportHeader, QStringLiteral("Label_Destinatario%1").arg(i + 1),
                        inputs.recipients[i]);
    // Must follow the captions, since the lines are stacked according to their text.
    placeRecipients(page);
    page.setCaption(kPageHeader, QStringLiteral("Label_CFassociazione"), association.CFAss);
    // Without this check a missing association would print a lone space, the one that joins the
    // two names.
    if (inputs.association)
        page.setCaption(kPageHeader, QStringLiteral("Label_Nominativo"),
                        association.RespNome + QChar(' ') + association.RespCognome);
    page.setCaption(kPageHeader, QStringLiteral("Label_CodFiscale"), association.RespCF);
    page.setCaption(kPageHeader, QStringLiteral("Label_Qualifica"), association.RespQualifica);
    page.setCaption(kPageHeader, QStringLiteral("Label_RagioneSociale2"),
                    association.RagioneSociale);
    page.setCaption(kPageHeader, QStringLiteral("Label_RUNTS"), association.IscrRUNTSnum);
    page.setCaption(kPageHeader, QStringLiteral("Label_Periodo"), inputs.request.months);
    page.setCaption(kPageHeader, QStringLiteral("Label_Anno"), inputs.request.year);
    page.setCaption(kPageHeader, QStringLiteral("Label_CostiSostenuti"), inputs.declaredCosts);
    page.setCaption(kPageHeader, QStringLiteral("Label_QuotaRimborsabile"), inputs.reimbursable);
}

void fillPage2(report::ReportLayout& page, const StatementInputs& inputs, const QImage& signature)
{
    // B.3 is fed like every other row.
    for (const StatementRow& row : statementRows()) {
        const auto sum = inputs.expenses.byCode.constFind(row.code);
        // A code without a sum is skipped, so its cell keeps the "0" of the layout.
        if (sum != inputs.expenses.byCode.constEnd())
            page.setCaption(kPageHeader, row.cell, sum->text());
    }
    page.setCaption(kPageHeader, QStringLiteral("Label_TotRimborso"),
                    inputs.expenses.total.text());
    page.setCaption(kPageHeader, QStringLiteral("Label_Data"), inputs.request.updateDate);
    // With "Roma" the field reads "Roma, data"; without a town the layout's "Luogo, data" stays.
    if (!inputs.town.isEmpty())
        page.setCaption(kPageHeader, QStringLiteral("Label_LuogoData"),
                        inputs.town + QStringLiteral(", data"));
    page.setCaption(kPageHeader, QStringLiteral("Label_Anno"), inputs.request.year);
    page.setCaption(kPageHeader, QStringLiteral("Label_AttivitaMese"), inputs.request.months);
    page.setCaption(kReportHeader, QStringLiteral("Label_RagioneSociale"),
                    inputs.association.value_or(AssociationRecord{}).RagioneSociale);
    page.setPicture(kPageHeader, QStringLiteral("Image1"), signature, Qt::AlignCenter,
                    report::SizeMode::Zoom);
}

} // namespace

StatementPages fillStatementPages(const StatementInputs& inputs, const QImage& signature)
{
    StatementPages pages{statementPage1Layout(), statementPage2Layout()};
    fillPage1(pages.page1, inputs);
    fillPage2(pages.page2, inputs, signature);
    // Both feet carry the fingerprint of the figures, so that a sheet found alone still says
    // which statement it belongs to.
    const QString fingerprint = fingerprintLine(statementFingerprint(statementFigures(inputs)));
    pages.page1.setCaption(kPageFooter, QStringLiteral("Label_Impronta"), fingerprint);
    pages.page2.setCaption(kPageFooter, QStringLiteral("Label_Impronta"), fingerprint);
    return pages;
}

// Reports failure in two ways that go together: a null image and a text in problem. An empty
// problem means that the picture was read.
QImage readSignature(const QString& path, QString& problem)
{
    // Clears a message left from an earlier call, which would otherwise look like a new failure.
    problem.clear();
    // Also true for a folder, which exists but is not a file.
    if (!QFileInfo(path).isFile()) {
        problem = QStringLiteral("Immagine della firma non trovata: %1").arg(path);
        return QImage();
    }
    QImageReader reader(path);
    QImage picture = reader.read();
    // Both values go in with one arg call, so a "%2" within the path is not taken for a
    // placeholder.
    if (picture.isNull())
        problem = QStringLiteral("Immagine della firma non leggibile: %1 (%2)")
                      .arg(path, reader.errorString());
    return picture;
}

} // namespace brevandia
