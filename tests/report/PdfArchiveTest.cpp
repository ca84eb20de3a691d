// The PDF/A-1b packet: well-formed whatever the association is called, and dated as the
// file's information dictionary is.
#include "report/PdfArchiveXmp.h"
#include "report/ReportOutput.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

using namespace brevandia::report;

namespace {

// The XMP packet of the file, from its xpacket header to its end.
QByteArray packetOf(const QByteArray& pdf)
{
    const qsizetype start = pdf.indexOf("<x:xmpmeta");
    const qsizetype end = pdf.indexOf("</x:xmpmeta>");
    // The 12 is the length of the closing tag, which the slice must include or the XML would end
    // with its root still open. With either tag absent the result is empty, and that matches none
    // of the one-entry lists the test expects.
    return start < 0 || end < 0 ? QByteArray() : pdf.mid(start, end - start + 12);
}

// The texts of the XML elements and attributes named.
QStringList valuesOf(const QByteArray& xml, const QString& name)
{
    QStringList values;
    QXmlStreamReader reader(xml);
    // True between the start and end tags of the named element, so that list items of other
    // properties are left out. Text counts when it stands in an rdf:li within that element; an
    // attribute of that name counts on whichever element carries it.
    bool inside = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.qualifiedName() == name)
                inside = true;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                if (attribute.qualifiedName() == name)
                    values << attribute.value().toString();
            // readElementText also consumes the item's end tag, so the loop goes on with what
            // follows it.
            if (inside && reader.qualifiedName() == QLatin1String("rdf:li"))
                values << reader.readElementText();
        } else if (reader.isEndElement() && reader.qualifiedName() == name) {
            inside = false;
        }
    }
    // A parse error replaces whatever was collected, so a malformed packet fails the comparison
    // and the output shows the parser's message.
    return reader.hasError() ? QStringList{QStringLiteral("error: ") + reader.errorString()}
                             : values;
}

} // namespace

class PdfArchiveTest : public QObject
{
    Q_OBJECT

private slots:
    void metadataAsWritten_data()
    {
        QTest::addColumn<QString>("author");
        QTest::newRow("plain") << "Protezione Civile Valle Serena ODV";
        // Left unescaped, the ampersand and the opening angle bracket would break the XML. The
        // reader undoes the escaping, so the author must come back exactly as given.
        QTest::newRow("markup characters") << "Rossi & Figli <ODV> \"Valle\" l'Aquila";
        QTest::newRow("accents") << "Associazione Città di Sant’Agata";
    }

    void metadataAsWritten()
    {
        QFETCH(QString, author);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("prova.pdf"));
        const PdfMetadata metadata{QStringLiteral("Rendiconto 2026 1 Trimestre"),
                                   QStringLiteral("Periodo & mesi"), author,
                                   QStringLiteral("Impronta: 3F2A-91C0")};
        // One default layout is enough, as the checks read the metadata and not the pages.
        writePdf({ReportLayout{}}, path, metadata);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        const QByteArray xmp = packetOf(pdf);
        QCOMPARE(valuesOf(xmp, QStringLiteral("dc:creator")), QStringList{author});
        QCOMPARE(valuesOf(xmp, QStringLiteral("xmp:CreatorTool")), QStringList{author});
        QCOMPARE(valuesOf(xmp, QStringLiteral("dc:title")), QStringList{metadata.title});
        QCOMPARE(valuesOf(xmp, QStringLiteral("dc:description")), QStringList{metadata.subject});
        QCOMPARE(valuesOf(xmp, QStringLiteral("pdfaid:part")), QStringList{QStringLiteral("1")});
        QCOMPARE(pdfXmpIdentifier(pdf), metadata.identifier);
        // PDF/A wants the information dictionary's date in the packet too.
        QCOMPARE(valuesOf(xmp, QStringLiteral("xmp:CreateDate")), QStringList{pdfCreationDate(pdf)});
        // Rules out that the comparison above passed with an empty date on both sides.
        QVERIFY(!pdfCreationDate(pdf).isEmpty());
    }

    void xmpDateKeepsTheOffset_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTC") << QDateTime(QDate(2027, 1, 3), QTime(8, 26, 1), QTimeZone::utc())
                             << "2027-01-03T08:26:01Z";
        // The same moment as the UTC row: the local 09:26:01 must stay with its +01:00 and not
        // turn into 08:26:01Z.
        QTest::newRow("Rome in winter")
            << QDateTime(QDate(2027, 1, 3), QTime(9, 26, 1), QTimeZone(3600)) << "2027-01-03T09:26:01+01:00";
        // The offset is -19800 seconds, five and a half hours, so the sign must cover hours and
        // minutes together: -05:30.
        QTest::newRow("west of Greenwich")
            << QDateTime(QDate(2027, 7, 3), QTime(4, 5, 6), QTimeZone(-5 * 3600 - 1800))
            << "2027-07-03T04:05:06-05:30";
    }

    void xmpDateKeepsTheOffset()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        QCOMPARE(xmpDate(moment), expected);
    }

    void creationDateRead_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTC") << QByteArray("/CreationDate (D:20270103082601Z)") << "2027-01-03T08:26:01Z";
        // The PDF form +01'00' has to come out as +01:00, the form xmpDate gives, so that the two
        // dates can be compared as text.
        QTest::newRow("offset") << QByteArray("/CreationDate (D:20270103092601+01'00')")
                                << "2027-01-03T09:26:01+01:00";
        // Without a creation date the result is an empty string.
        QTest::newRow("none") << QByteArray("/Title (x)") << "";
    }

    void creationDateRead()
    {
        QFETCH(QByteArray, info);
        QFETCH(QString, expected);
        QCOMPARE(pdfCreationDate(info), expected);
    }
};

QTEST_MAIN(PdfArchiveTest)
#include "PdfArchiveTest.moc"
