// fingerprintInPdf over any file's bytes (verify --pdf reads whatever file it is given): never a
// crash or a hang, and a fingerprint found is always of its form, 3F2A-91C0. A packet written by
// pdfArchiveXmp after the bytes gives its fingerprint back when the bytes hold no identifier.
#include "FuzzInput.h"
#include "report/PdfArchiveXmp.h"
#include "statement/StatementFigures.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{4}-[0-9A-F]{4}$"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString found = brevandia::fingerprintInPdf(bytes);
    FUZZ_EXPECT(found.isEmpty() || form.match(found).hasMatch(), found);

    if (!bytes.contains("<dc:identifier>")) {
        const QString fingerprint =
            brevandia::statementFingerprint({{QStringLiteral("Anno"), fuzz::text(data, size)}});
        brevandia::report::PdfMetadata metadata;
        metadata.title = fuzz::text(data, qMin<size_t>(size, 40));
        metadata.identifier = brevandia::fingerprintLine(fingerprint);
        const QByteArray pdf = bytes + brevandia::report::pdfArchiveXmp(
                                           metadata, QStringLiteral("Brevandia"),
                                           QStringLiteral("Qt"), QStringLiteral("2027-01-03T08:26:01Z"));
        const QString back = brevandia::fingerprintInPdf(pdf);
        FUZZ_EXPECT(back == fingerprint, fingerprint + QStringLiteral(" -> ") + back);
    }
    return 0;
}
