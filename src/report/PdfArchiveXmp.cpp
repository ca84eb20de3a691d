/*
 * Writes the XMP packet of a PDF as text, and reads the creation date and the identifier back out
 * of a PDF's bytes by plain search, without parsing its structure. pdfCreationDate and xmpDate
 * both yield the ISO form that pdfArchiveXmp takes as its date. pdfXmpIdentifier looks for the
 * very element that pdfArchiveXmp writes, so the spelling of that tag must change in both
 * together.
 */
#include "report/PdfArchiveXmp.h"

#include <QDateTime>
#include <QRegularExpression>

namespace brevandia::report {

namespace {

// Escapes double quotes along with the angle brackets and the ampersand, so the result fits both
// element text and the double-quoted attributes below. Single quotes stay as they are, so an
// attribute delimited by them could not use it.
QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// XMP holds title and description as language alternatives, hence the list with one x-default
// entry. The property name goes in unescaped and must be a valid XML name.
QByteArray alternative(const char* property, const QString& text)
{
    return QByteArray("      <") + property + ">\n        <rdf:Alt>\n"
           "          <rdf:li xml:lang=\"x-default\">" + escaped(text) + "</rdf:li>\n"
           "        </rdf:Alt>\n      </" + property + ">\n";
}

} // namespace

QByteArray pdfArchiveXmp(const PdfMetadata& metadata, const QString& creator,
                         const QString& producer, const QString& isoDate)
{
    // The title is written even when empty; author, subject and identifier are left out when they
    // have no text.
    QByteArray dc = alternative("dc:title", metadata.title);
    if (!metadata.author.isEmpty())
        dc += "      <dc:creator>\n        <rdf:Seq>\n          <rdf:li>" +
              escaped(metadata.author) + "</rdf:li>\n        </rdf:Seq>\n      </dc:creator>\n";
    if (!metadata.subject.isEmpty())
        dc += alternative("dc:description", metadata.subject);
    if (!metadata.identifier.isEmpty())
        dc += "      <dc:identifier>" + escaped(metadata.identifier) + "</dc:identifier>\n";
    // Goes into the attributes unescaped, so the caller must pass a plain ISO date.
    const QByteArray date = isoDate.toLatin1();
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\">\n" +
           dc +
           "    </rdf:Description>\n"
           "    <rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" rdf:about=\"\" "
           "xmp:CreatorTool=\"" + escaped(creator) + "\" xmp:CreateDate=\"" + date +
           "\" xmp:ModifyDate=\"" + date + "\"/>\n"
           "    <rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" rdf:about=\"\" "
           "pdf:Producer=\"" + escaped(producer) + "\"/>\n"
           "    <rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" rdf:about=\"\" "
           "pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n"
           "  </rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end='w'?>";
}

QString pdfCreationDate(const QByteArray& pdf)
{
    // D:YYYYMMDDHHmmSS then Z, or +HH'mm' / -HH'mm'.
    static const QRegularExpression date(QStringLiteral(
        "/CreationDate \\(D:(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(Z|([+-])(\\d{2})'(\\d{2})')"));
    // Latin-1 turns each byte into one character, so binary parts of the file cannot upset the
    // search. The first match counts.
    const QRegularExpressionMatch match = date.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return QString();
    QString iso = QStringLiteral("%1-%2-%3T%4:%5:%6")
                      .arg(match.captured(1), match.captured(2), match.captured(3),
                           match.captured(4), match.captured(5), match.captured(6));
    if (match.captured(7) == QLatin1String("Z"))
        return iso + QChar('Z');
    // Groups 8 to 10 are sign, hours and minutes: a zone of +01'00' becomes +01:00.
    return iso + match.captured(8) + match.captured(9) + QChar(':') + match.captured(10);
}

QString xmpDate(const QDateTime& moment)
{
    const QString stamp = moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const int offset = moment.offsetFromUtc();
    if (offset == 0)
        return stamp + QChar('Z');
    // The sign is added separately, because division and remainder would each carry it. An offset
    // of -12600 seconds gives 210 minutes, written as -03:30.
    const int minutes = qAbs(offset) / 60;
    return stamp + (offset < 0 ? QChar('-') : QChar('+')) +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10,
                                                                           QChar('0'));
}

QString pdfXmpIdentifier(const QByteArray& pdf)
{
    const qsizetype start = pdf.indexOf("<dc:identifier>");
    if (start < 0)
        return QString();
    const qsizetype from = start + qstrlen("<dc:identifier>");
    const qsizetype end = pdf.indexOf("</dc:identifier>", from);
    // A missing end tag, or more than 200 bytes between the tags, counts as no identifier.
    if (end < 0 || end - from > 200)
        return QString();
    return QString::fromUtf8(pdf.mid(from, end - from)).trimmed();
}

} // namespace brevandia::report
