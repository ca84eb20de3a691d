#pragma once

#include "certificate/CertificateInputs.h"
#include "report/ReportLayout.h"

#include <QImage>

namespace brevandia {

// The participation certificate as A4 pages: the association's header on each, the
// statement of who served, the days with their times and hours (carried over to further pages
// when they do not fit), the total, the place and date and the signature; "Pag. x di y" at
// the foot. A null signature leaves its box empty.
QList<report::ReportLayout> certificatePages(const CertificateInputs& inputs,
                                             const QImage& signature);

// "Attestato di partecipazione Rossi Mario 02-05-2026": also the PDF's name.
QString certificateTitle(const CertificateInputs& inputs);

} // namespace brevandia
