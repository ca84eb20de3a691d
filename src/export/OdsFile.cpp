/*
 * Writes tables as an OpenDocument spreadsheet package. OdsContentWriter turns tables and rows
 * into content.xml text held in a string; OdsWriter owns it and the zip, and moves that text into
 * the open zip entry once enough has gathered. The calls must run beginTable(), row() for the
 * rows, endTable(), and finish() once at the end, because elements and the zip entry stay open
 * between them. odsBytes() and writeOds() drive an OdsWriter into memory or a file, while
 * odsContent() uses the content writer alone.
 */
#include "export/OdsFile.h"

#include "data/readers/SummaryTables.h"
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

namespace brevandia {

namespace {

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
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]*?:/\\\\']"));
    // Forbidden characters, the apostrophe included, become "-", and the result is cut to 31
    // characters: "A/B" gives "A-B".
    QString base = QString(wanted).replace(forbidden, QStringLiteral("-")).trimmed().left(31);
    if (base.isEmpty())
        base = QStringLiteral("Foglio");
    // Names that differ only in case count as equal, so "Dati" then "DATI" gives "DATI (2)". The
    // base is cut to 26 here so that the suffix fits in 31 characters up to n = 99: 26 + 5.
    QString name = base;
    for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
        name = QStringLiteral("%1 (%2)").arg(base.left(26)).arg(n);
    taken.insert(name.toCaseFolded());
    return name;
}

// Writes the data styles first, then the cell styles that point to them by name. writeCell() and
// beginTable() refer to "cdata", "ceuro", "core" and "ctitolo" by the same spelling, so a rename
// here must be made there too.
void writeStyles(QXmlStreamWriter& xml)
{
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    xml.writeStartElement(kNumber, QStringLiteral("date-style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Ndata"));
    // Attributes written after writeEmptyElement() still belong to that element, since the writer
    // leaves its tag open until the next item.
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

    const auto cellStyle = [&xml](const QString& name, const QString& dataStyle) {
        xml.writeStartElement(kStyle, QStringLiteral("style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), name);
        xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
        // An empty data style marks the title style, which gets bold text instead of a number
        // format.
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

// The typed value goes into attributes, which a spreadsheet computes with, and display goes into
// the paragraph as the readable text. Both must come from the same cell, as row() arranges.
void writeCell(QXmlStreamWriter& xml, const SheetCell& cell, const QString& display)
{
    xml.writeStartElement(kTable, QStringLiteral("table-cell"));
    switch (cell.kind) {
    case SheetCell::Kind::Empty:
        // Returns before the paragraph is written, so it must close the cell itself. The empty
        // element still holds its column, and the cells after it do not shift left.
        xml.writeEndElement();
        return;
    case SheetCell::Kind::Text:
        xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
        break;
    case SheetCell::Kind::Integer:
        xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("float"));
        xml.writeAttribute(kOffice, QStringLiteral("value"), QString::number(cell.integer));
        break;
    case SheetCell::Kind::Decimal:
        xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("float"));
        // 15 significant digits hide the binary noise of a double, so 0.1 is written as 0.1.
        // QString::number() uses a dot whatever the locale.
        xml.writeAttribute(kOffice, QStringLiteral("value"), QString::number(cell.decimal, 'g', 15));
        break;
    case SheetCell::Kind::Money: {
        const qint64 cents = cell.integer;
        // The magnitude unsigned: the smallest qint64 has no positive counterpart.
        const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
        xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("ceuro"));
        xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("float"));
        // Built from whole cents, with no floating-point division: -1234 gives magnitude 1234,
        // then 12 and 34, so "-12.34". -5 gives "-0.05", as the sign is placed apart and the cents
        // are padded to two digits.
        xml.writeAttribute(kOffice, QStringLiteral("value"),
                           QStringLiteral("%1%2.%3")
                               .arg(cents < 0 ? QStringLiteral("-") : QString())
                               .arg(magnitude / 100)
                               .arg(magnitude % 100, 2, 10, QChar('0')));
        break;
    }
    case SheetCell::Kind::Date:
        xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("cdata"));
        xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("date"));
        xml.writeAttribute(kOffice, QStringLiteral("date-value"), cell.date.toString(Qt::ISODate));
        break;
    case SheetCell::Kind::Hours: {
        // A duration, so that a spreadsheet adds the hours up; shown as hours and minutes.
        const qint64 magnitude = cell.integer < 0 ? -cell.integer : cell.integer;
        xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("core"));
        xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("time"));
        // The integer counts minutes: 8610 gives "PT143H30M00S" and -90 gives "-PT1H30M00S". Hours
        // are not carried into days.
        xml.writeAttribute(kOffice, QStringLiteral("time-value"),
                           QStringLiteral("%1PT%2H%3M00S")
                               .arg(cell.integer < 0 ? QStringLiteral("-") : QString())
                               .arg(magnitude / 60)
                               .arg(magnitude % 60, 2, 10, QChar('0')));
        break;
    }
    }
    xml.writeTextElement(kText, QStringLiteral("p"), display);
    xml.writeEndElement();
}

// Makes the paragraph text of a cell. Decimals use the same 15 digits as the value attribute, with
// a comma for the dot, so 2.5 shows as 2,5. An empty cell gives an empty string, which writeCell()
// does not use.
QString displayOf(const SheetCell& cell)
{
    switch (cell.kind) {
    case SheetCell::Kind::Text:
        return cell.text;
    case SheetCell::Kind::Integer:
        return QString::number(cell.integer);
    case SheetCell::Kind::Decimal:
        return QString::number(cell.decimal, 'g', 15).replace(QChar('.'), QChar(','));
    case SheetCell::Kind::Money:
        return Amount::fromCents(cell.integer).text();
    case SheetCell::Kind::Date:
        return cell.date.toString(QStringLiteral("dd/MM/yyyy"));
    case SheetCell::Kind::Hours:
        return hoursMinutesText(cell.integer);
    case SheetCell::Kind::Empty:
        break;
    }
    return {};
}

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
    // The entry "/" stands for the package as a whole, so it carries the spreadsheet type, the
    // same string that the mimetype entry holds.
    entry(QStringLiteral("/"), kMimeType);
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace

// content.xml written a table and a row at a time. The XML collects as text, taken in pieces
// between rows: no write that may fail (a full disk) happens inside Qt's writer.
class OdsContentWriter : public SheetSink
{
public:
    OdsContentWriter() : xml_(&pending_)
    {
        // Written by hand: Qt leaves the encoding out when it writes to a string.
        pending_ = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        // Declared before the first start element, so the namespaces land on document-content and
        // hold for the whole document.
        for (const auto& [uri, prefix] :
             {std::pair{kOffice, "office"}, std::pair{kTable, "table"}, std::pair{kText, "text"},
              std::pair{kStyle, "style"}, std::pair{kNumber, "number"}, std::pair{kFo, "fo"}})
            xml_.writeNamespace(uri, QLatin1String(prefix));
        xml_.writeStartElement(kOffice, QStringLiteral("document-content"));
        xml_.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
        writeStyles(xml_);
        // body and spreadsheet, like document-content, stay open here so that tables can follow;
        // finish() closes the three.
        xml_.writeStartElement(kOffice, QStringLiteral("body"));
        xml_.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
    }

    // Leaves the table element open for row() to add to, until endTable() closes it. The sheet
    // name is made unique among those this writer has already used.
    void beginTable(const QString& name, const QStringList& header) override
    {
        xml_.writeStartElement(kTable, QStringLiteral("table"));
        xml_.writeAttribute(kTable, QStringLiteral("name"), sheetName(name, taken_));
        xml_.writeStartElement(kTable, QStringLiteral("table-row"));
        for (const QString& title : header) {
            xml_.writeStartElement(kTable, QStringLiteral("table-cell"));
            xml_.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("ctitolo"));
            xml_.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
            xml_.writeTextElement(kText, QStringLiteral("p"), title);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    void row(const QList<SheetCell>& cells) override
    {
        xml_.writeStartElement(kTable, QStringLiteral("table-row"));
        for (const SheetCell& cell : cells)
            writeCell(xml_, cell, displayOf(cell));
        xml_.writeEndElement();
    }

    void endTable() override { xml_.writeEndElement(); }

    void finish()
    {
        // Closes spreadsheet, body and document-content, in that order. A table still open would
        // use up the first of these calls, so endTable() must come before.
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndDocument();
    }

    qsizetype pendingSize() const { return pending_.size(); }
    QByteArray takePending()
    {
        // Emptying the string under the writer loses nothing: the writer keeps its own record of
        // open elements and goes on appending, so the pieces joined in order form the document.
        QByteArray bytes = pending_.toUtf8();
        pending_.clear();
        return bytes;
    }

private:
    // xml_ points to this string, so it is declared first and thus constructed first.
    QString pending_;
    QXmlStreamWriter xml_;
    QSet<QString> taken_;
};

namespace {

// The XML goes on to the zip in pieces of about this size.
constexpr qsizetype kPiece = 256 * 1024;

} // namespace

// The constructor already produces output, so out must be ready to take bytes. OpenDocument wants
// the mimetype entry first and uncompressed; content.xml is opened last and left open for the
// rows.
OdsWriter::OdsWriter(ZipWriter::Output out)
    : zip_(std::make_unique<ZipWriter>(std::move(out))),
      content_(std::make_unique<OdsContentWriter>())
{
    zip_->addStored(QStringLiteral("mimetype"), kMimeType.toLatin1());
    zip_->beginDeflated(QStringLiteral("META-INF/manifest.xml"));
    zip_->write(manifest());
    zip_->endEntry();
    zip_->beginDeflated(QStringLiteral("content.xml"));
}

// Defined here because the header only declares OdsContentWriter, and deleting it through
// unique_ptr needs the full type. It does not call finish().
OdsWriter::~OdsWriter() = default;

void OdsWriter::handOn(qsizetype atLeast)
{
    // Lets text gather, so that a small row does not cause a write to the zip by itself. The size
    // counts UTF-16 units, not encoded bytes. Passing 0 sends whatever is left.
    if (content_->pendingSize() < atLeast)
        return;
    zip_->write(content_->takePending());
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
    // The closing tags must be in the string before the last handOn(), and the entry must end
    // before the zip is finished.
    content_->finish();
    handOn(0);
    zip_->endEntry();
    zip_->finish();
}

QByteArray odsContent(const QList<SheetTable>& tables)
{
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
    OdsWriter writer([&file](QByteArrayView part) { file.write(part); });
    for (const SheetTable& table : tables)
        writer.table(table);
    writer.finish();
    // Reached only when nothing above threw, so a failure while writing does not commit a
    // half-built package. finish() must come first, as it writes the last pieces.
    file.commit();
}

} // namespace brevandia
