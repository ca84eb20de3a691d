/*
 * Builds an OpenDocument spreadsheet as a zip of three entries: mimetype, manifest and
 * content.xml. OdsContentWriter produces the XML in two ways that share one byte buffer: the frame
 * and header rows go through Qt's writer into a string, and the data rows go straight in as bytes.
 * OdsWriter passes that buffer to the zip whenever it has grown to a piece, so a long table is
 * never held whole. Calls must come in order: beginTable, its rows, endTable, and finish once
 * after the last table. odsBytes and writeOds differ only in where the zip's bytes go.
 */
#include "export/OdsFile.h"

#include "export/CellBytes.h"

#include "data/readers/SummaryTables.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

namespace brevandia {

namespace {

// Used both as the content of the mimetype entry and as the media type of the package root in the
// manifest, which must agree.
const QString kMimeType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kNumber = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

// Sheet names may not hold []*?:/\ and must differ from one another.
QString sheetName(const QString& wanted, QSet<QString>& taken)
{
    // The apostrophe is replaced too. "Ore: 2024/25" becomes "Ore- 2024-25", and the cut to 31
    // characters comes after the trimming.
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]*?:/\\\\']"));
    QString base = QString(wanted).replace(forbidden, QStringLiteral("-")).trimmed().left(31);
    if (base.isEmpty())
        base = QStringLiteral("Foglio");
    // Names are compared case-folded, so "Spese" followed by "spese" gives "spese (2)". The base
    // is cut to 26 characters to leave room for the suffix: 26 and the four of " (2)" make 30,
    // within the 31 allowed above.
    QString name = base;
    for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
        name = QStringLiteral("%1 (%2)").arg(base.left(26)).arg(n);
    taken.insert(name.toCaseFolded());
    return name;
}

void writeStyles(QXmlStreamWriter& xml)
{
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    xml.writeStartElement(kNumber, QStringLiteral("date-style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Ndata"));
    // The attribute lands on the empty element just written because Qt keeps a tag open until the
    // next node. The long style pads with zeros and gives the year in full: 5 March 2024 shows as
    // 05/03/2024.
    const auto part = [&xml](const QString& element) {
        xml.writeEmptyElement(kNumber, element);
        xml.writeAttribute(kNumber, QStringLiteral("style"), QStringLiteral("long"));
    };
    part(QStringLiteral("day"));
    xml.writeTextElement(kNumber, QStringLiteral("text"), QStringLiteral("/"));
    part(QStringLiteral("month"));
    xml.writeTextElement(kNumber, QStringLiteral("text"), QStringLiteral("/"));
    part(QStringLiteral("year"));
    xml.writeEndElement();

    xml.writeStartElement(kNumber, QStringLiteral("number-style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Neuro"));
    xml.writeEmptyElement(kNumber, QStringLiteral("number"));
    xml.writeAttribute(kNumber, QStringLiteral("decimal-places"), QStringLiteral("2"));
    // At least one digit before the decimals, so that half a euro shows a leading zero.
    xml.writeAttribute(kNumber, QStringLiteral("min-integer-digits"), QStringLiteral("1"));
    xml.writeAttribute(kNumber, QStringLiteral("grouping"), QStringLiteral("true"));
    xml.writeEndElement();

    // Hours past 24 stay hours ("143:30"), not days.
    xml.writeStartElement(kNumber, QStringLiteral("time-style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Nore"));
    xml.writeAttribute(kNumber, QStringLiteral("truncate-on-overflow"), QStringLiteral("false"));
    part(QStringLiteral("hours"));
    xml.writeTextElement(kNumber, QStringLiteral("text"), QStringLiteral(":"));
    part(QStringLiteral("minutes"));
    xml.writeEndElement();

    // Cell styles point to the data styles above by name, so a rename must be made in both places.
    // An empty dataStyle means the bold title style, which beginTable gives to header cells as
    // "ctitolo".
    const auto cellStyle = [&xml](const QString& name, const QString& dataStyle) {
        xml.writeStartElement(kStyle, QStringLiteral("style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), name);
        xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
        if (!dataStyle.isEmpty())
            xml.writeAttribute(kStyle, QStringLiteral("data-style-name"), dataStyle);
        else {
            xml.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
            xml.writeAttribute(kFo, QStringLiteral("font-weight"), QStringLiteral("bold"));
        }
        xml.writeEndElement();
    };
    cellStyle(QStringLiteral("cdata"), QStringLiteral("Ndata"));
    cellStyle(QStringLiteral("ceuro"), QStringLiteral("Neuro"));
    cellStyle(QStringLiteral("core"), QStringLiteral("Nore"));
    cellStyle(QStringLiteral("ctitolo"), QString());
    xml.writeEndElement();
}

// Lists the package root and content.xml. Another document file added to the package in OdsWriter
// needs its own entry here. The encoding is declared by Qt itself, since this writer goes to a
// byte array and not to a string.
QByteArray manifest()
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kManifest, QStringLiteral("manifest"));
    xml.writeStartElement(kManifest, QStringLiteral("manifest"));
    xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.2"));
    const auto entry = [&xml](const QString& path, const QString& type) {
        xml.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
        xml.writeAttribute(kManifest, QStringLiteral("full-path"), path);
        if (path == QStringLiteral("/"))
            xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.2"));
        xml.writeAttribute(kManifest, QStringLiteral("media-type"), type);
    };
    entry(QStringLiteral("/"), kMimeType);
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace

// content.xml written a table and a row at a time: the rows as UTF-8 bytes straight away, the
// rest through Qt's XML writer into a string that is moved to the bytes after each use. Nothing
// that may fail (a full disk) happens inside Qt's writer: the bytes are taken between rows.
class OdsContentWriter : public SheetSink
{
public:
    OdsContentWriter() : xml_(&pending_)
    {
        // Written by hand: Qt leaves the encoding out when it writes to a string.
        pending_ = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        // The prefixes must stay as they are: row() writes "table:" by hand, and only these
        // declarations give it a meaning.
        for (const auto& [uri, prefix] :
             {std::pair{kOffice, "office"}, std::pair{kTable, "table"}, std::pair{kText, "text"},
              std::pair{kStyle, "style"}, std::pair{kNumber, "number"}, std::pair{kFo, "fo"}})
            xml_.writeNamespace(uri, QLatin1String(prefix));
        xml_.writeStartElement(kOffice, QStringLiteral("document-content"));
        xml_.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
        writeStyles(xml_);
        xml_.writeStartElement(kOffice, QStringLiteral("body"));
        xml_.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
        movePending();
    }

    void beginTable(const QString& name, const QStringList& header) override
    {
        xml_.writeStartElement(kTable, QStringLiteral("table"));
        xml_.writeAttribute(kTable, QStringLiteral("name"), sheetName(name, taken_));
        // Written even when the header is empty: starting this element makes Qt close the table's
        // own start tag, without which the bytes appended by row() would fall inside that tag.
        xml_.writeStartElement(kTable, QStringLiteral("table-row"));
        for (const QString& title : header) {
            xml_.writeStartElement(kTable, QStringLiteral("table-cell"));
            xml_.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("ctitolo"));
            xml_.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
            xml_.writeTextElement(kText, QStringLiteral("p"), title);
            xml_.writeEndElement();
        }
        // Closed here, so that the rows that follow are whole elements of their own.
        xml_.writeEndElement();
        movePending();
    }

    void row(const QList<SheetCell>& cells) override
    {
        // An empty row still becomes an element, so the rows below it keep their position in the
        // sheet.
        if (cells.isEmpty()) {
            bytes_.append("<table:table-row/>");
            return;
        }
        bytes_.append("<table:table-row>");
        for (const SheetCell& cell : cells)
            cellBytes_.appendOds(bytes_, cell);
        bytes_.append("</table:table-row>");
    }

    void endTable() override
    {
        // Qt's writer knows nothing of the rows appended as bytes. The table is still its
        // innermost open element, so this closes the right one.
        xml_.writeEndElement();
        movePending();
    }

    void finish()
    {
        // Closes spreadsheet, body and document-content, in that order; each table must have been
        // ended before.
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndDocument();
        movePending();
    }

    qsizetype pendingSize() const { return bytes_.size(); }
    // The bytes written since the last call; `room` made for the next ones.
    QByteArray takePending(qsizetype room = 0)
    {
        // The full buffer is moved out and a fresh one takes its place, so the piece handed over
        // shares nothing with the rows written next.
        QByteArray bytes = std::exchange(bytes_, QByteArray());
        bytes_.reserve(room);
        return bytes;
    }

private:
    // Must run after each use of xml_ and before any bytes are appended directly, or the two would
    // end up out of order. The text is not escaped again, as Qt has already done it. Clearing the
    // string is fine between nodes: the writer only appends to it, even when a start tag is still
    // waiting for its ">".
    void movePending()
    {
        appendUtf8(bytes_, pending_);
        pending_.clear();
    }

    // Declared before xml_, which is built with its address and writes into it.
    QString pending_;
    QXmlStreamWriter xml_;
    QByteArray bytes_;
    CellBytes cellBytes_;
    // Case-folded names of the sheets so far, kept for the whole spreadsheet since names must
    // differ across it.
    QSet<QString> taken_;
};

namespace {

// The XML goes on to the zip in pieces of about this size.
constexpr qsizetype kPiece = 256 * 1024;

} // namespace

OdsWriter::OdsWriter(ZipWriter::Output out)
    : zip_(std::make_unique<ZipWriter>(std::move(out))),
      content_(std::make_unique<OdsContentWriter>())
{
    // The mimetype entry has to come first and uncompressed. The content.xml entry begun last
    // stays open until finish(), so no other entry can be added in between.
    zip_->addStored(QStringLiteral("mimetype"), kMimeType.toLatin1());
    zip_->beginDeflated(QStringLiteral("META-INF/manifest.xml"));
    zip_->write(manifest());
    zip_->endEntry();
    zip_->beginDeflated(QStringLiteral("content.xml"));
}

// Defined here because the header only declares OdsContentWriter, and unique_ptr needs the
// complete type to delete it.
OdsWriter::~OdsWriter() = default;

// Called after every table start, row and table end, so what waits here passes the limit by one
// such call at most. The new buffer gets a quarter more room (256 + 64 = 320 KiB), so that the row
// crossing the limit seldom forces it to grow.
void OdsWriter::handOn(qsizetype atLeast)
{
    if (content_->pendingSize() < atLeast)
        return;
    // Handed over whole, to be deflated while the next piece is written.
    zip_->write(content_->takePending(kPiece + kPiece / 4));
}

void OdsWriter::beginTable(const QString& name, const QStringList& header)
{
    content_->beginTable(name, header);
    handOn(kPiece);
}

void OdsWriter::row(const QList<SheetCell>& cells)
{
    content_->row(cells);
    handOn(kPiece);
}

void OdsWriter::endTable()
{
    content_->endTable();
    handOn(kPiece);
}

void OdsWriter::finish()
{
    content_->finish();
    // A limit of 0 lets through whatever is left, however small. It must precede endEntry(), which
    // ends the compressed stream, and the zip's directory comes last because it records the sizes
    // and offsets of the finished entries.
    handOn(0);
    zip_->endEntry();
    zip_->finish();
}

QByteArray odsContent(const QList<SheetTable>& tables)
{
    // No zip and no pieces here: the whole XML gathers in the writer's buffer and is taken once at
    // the end.
    OdsContentWriter writer;
    for (const SheetTable& table : tables)
        writer.table(table);
    writer.finish();
    return writer.takePending();
}

QByteArray odsBytes(const QList<SheetTable>& tables)
{
    QByteArray bytes;
    OdsWriter writer([&bytes](QByteArrayView part) { bytes.append(part); });
    for (const SheetTable& table : tables)
        writer.table(table);
    writer.finish();
    return bytes;
}

void writeOds(const QList<SheetTable>& tables, const QString& path)
{
    // The sheets hold volunteers' names: the owner's only, as the register.
    AtomicFile file(path, FileAccess::OwnerOnly);
    // The zip calls this from its compressing thread while content.xml is open. The file is
    // declared before the writer so that it outlives it: if a row throws, the writer is destroyed
    // first and joins that thread.
    OdsWriter writer([&file](QByteArrayView part) { file.write(part); });
    for (const SheetTable& table : tables)
        writer.table(table);
    // finish() waits for the compression, passes on its failures and writes the zip's directory,
    // so commit() is reached only with a whole package.
    writer.finish();
    file.commit();
}

} // namespace brevandia
