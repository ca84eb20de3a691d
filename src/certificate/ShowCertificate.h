#pragma once

#include "certificate/CertificateInputs.h"
#include "config/AppContext.h"

namespace brevandia {

// Reads the certificate from the register and shows its pages in preview windows, from which
// the user prints it or saves it as PDF; printed or saved, the pages are read again from the
// register. A missing or unreadable signature picture is reported in a box naming the file,
// and the pages are shown without it; a request that covers no day of service is told so and
// shows nothing. Throws Failure when the register cannot be read.
void showCertificate(AppContext& context, const ConnectionSettings& settings,
                     const QSqlDatabase& db, const CertificateRequest& request);

// The certificate as a PDF at `path`, written whole or not at all (the report layer's atomic
// write). Throws Failure.
void writeCertificatePdf(const CertificateInputs& inputs, const QString& path);

} // namespace brevandia
