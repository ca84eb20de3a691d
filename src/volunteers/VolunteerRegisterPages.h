#pragma once

#include "data/tables/AssociationRecord.h"
#include "data/tables/VolunteerRegister.h"
#include "report/ReportLayout.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <optional>

namespace brevandia {

// What "Stampa registro volontari" prints, read from the register in one state when printing.
struct VolunteerRegisterPrintout
{
    QList<VolunteerEntry> entries;
    ChainCheck chain;
    std::optional<AssociationRecord> association;
    QString title = QStringLiteral("Registro dei volontari");
};

// Throws Failure when the register cannot be read.
VolunteerRegisterPrintout readVolunteerRegisterPrintout(const QSqlDatabase& db);

// The register as A4 portrait pages: the association's name and codice fiscale on every page,
// every entry with the moment it was written and its hash, the non-occasional volunteers'
// entries first and the occasional ones' in a section of their own from a new page, the chain's
// last hash (and whether it holds) on the last page, "Pag. x di y" at every foot.
QList<report::ReportLayout> volunteerRegisterPages(const VolunteerRegisterPrintout& printout,
                                                   const QDate& printedOn);

} // namespace brevandia
