/*
 * Runs the admin program as a separate process and examines the PDF it writes: sheets, signature,
 * metadata, fonts, fingerprint, and where the texts stand. The first slot seeds a register,
 * exports one statement and keeps its path and extracted text in members, which the later slots
 * read. Expected places are written in twips relative to a section of the report, then turned into
 * points on the sheet and compared with the places found. Slots that need an altered register seed
 * a folder of their own, so the shared one keeps its contents. The poppler command-line tools must
 * be installed for the checks on pictures, fonts and metadata.
 */
#include "PdfText.h"
#include "StatementFixture.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace brevandia;

namespace {

// Where the sections begin on the sheet, in twips: the report header at the top margin, the
// page header below it, the page footer at the foot of the A4 sheet.
constexpr int kLeftMargin = 1140;
// 16838 twips at 20 to the point are 841.9 points, the height of A4.
constexpr int kPaperHeight = 16838;
// Gives the top of a section in twips from the top of the sheet. The page matters because the
// headers and footers of the two pages differ in height: Section2 begins at 1440 + 3885 = 5325 on
// page 1 and at 1440 + 1335 = 2775 on page 2.
int sectionTop(int page, const QString& section)
{
    if (section == QLatin1String("Section4"))
        return 1440;
    if (section == QLatin1String("Section2"))
        return 1440 + (page == 1 ? 3885 : 1335);
    // Any other name is taken as the footer, which is measured up from the bottom: 16838 - 1440 -
    // 390 = 15008 on page 1 and 15083 on page 2. A mistyped section name would end up here too.
    return kPaperHeight - 1440 - (page == 1 ? 390 : 315);
}

// Text in a bordered box stands 30 twips inside its sides and 15 below its top; other text
// at the box's edges.
constexpr double kPadding = 30;
// In points, unlike the padding above: 2 points are 40 twips. It applies both to the top of a text
// and to the edge or centre it is aligned on.
constexpr double kTolerancePoints = 2;
// Arial runs a little past two designed boxes ("della convenzione per il mese di", a tax code
// of 16 letters); such a line is condensed to fit, so no text runs out of its box.
constexpr double kOverflowPoints = 0.5;

// The exit code stays -1 when the program could not be started or did not end in time, which
// matches none of the codes the tests expect.
struct Run
{
    int exitCode = -1;
    QString output;
    QString errors;
};

// BREVANDIA_ADMIN must be defined by the build as a string literal holding the program's path,
// since QStringLiteral accepts nothing else. The call blocks until the program ends, for two
// minutes at most.
Run runAdmin(const QStringList& args)
{
    QProcess admin;
    admin.start(QStringLiteral(BREVANDIA_ADMIN), args);
    Run run;
    // On a failed start or a timeout the default Run is returned with both texts empty. A process
    // still running is killed when the QProcess goes out of scope.
    if (!admin.waitForFinished(120000))
        return run;
    run.exitCode = admin.exitCode();
    run.output = QString::fromUtf8(admin.readAllStandardOutput());
    run.errors = QString::fromUtf8(admin.readAllStandardError());
    return run;
}

// Exports with the configuration agg.ini of the given folder. The arguments travel as a list, not
// as one command line, so a period with a space such as "1 Trimestre" stays a single argument. The
// outcome is not judged here: callers have to check the exit code.
Run exportStatement(const test::TestFolder& folder, const QString& year, const QString& period,
                    const QString& pdf)
{
    return runAdmin({QStringLiteral("statement"), QStringLiteral("--config"),
                     folder.file(QStringLiteral("agg.ini")), QStringLiteral("--year"), year,
                     QStringLiteral("--period"), period, QStringLiteral("--pdf"), pdf});
}

// What a poppler tool prints for the file.
QString tool(const QString& program, const QStringList& args)
{
    // A tool that is not installed or does not finish gives an empty text, and the checks that
    // look for something in it then fail instead of passing unnoticed.
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The box of a control in points on the sheet.
QRectF boxInPoints(int page, const QString& section, int left, int top, int width, int height)
{
    // For example page 1, Section4, left 60, top 75, width 1755, height 300: x is (1140 + 60) / 20
    // = 60, y is (1440 + 75) / 20 = 75.75, and the size is 87.75 by 15 points. Dividing by 20.0
    // keeps the fractions.
    return QRectF((kLeftMargin + left) / 20.0, (sectionTop(page, section) + top) / 20.0,
                  width / 20.0, height / 20.0);
}

// Whether one of the places found matches the control's box, alignment and border.
bool placedIn(const QList<QRectF>& found, const QRectF& box, char alignment, bool border,
              QString* why)
{
    // A border moves the expected top down by 30 / 2 / 20 = 0.75 points and the expected side
    // inwards by 30 / 20 = 1.5 points.
    const double top = box.top() + (border ? kPadding / 2 / 20 : 0);
    const double side = border ? kPadding / 20 : 0;
    // If the text was not found on the page, the loop is skipped and the message holds only the
    // expected place, which tells an absent text from a misplaced one.
    for (const QRectF& text : found) {
        // The distance from where the alignment would put the text: left edges for L, right edges
        // for R, and centres for any other letter. Zero is an exact fit.
        const double x = alignment == 'L'   ? text.left() - (box.left() + side)
                         : alignment == 'R' ? text.right() - (box.right() - side)
                                            : text.center().x() - box.center().x();
        // One fitting place is enough, because the same text can stand several times on a page,
        // like the X of the tick boxes. The limit on the right is measured from the box itself,
        // not from its padded inside.
        if (qAbs(text.top() - top) <= kTolerancePoints && qAbs(x) <= kTolerancePoints &&
            text.right() <= box.right() + kOverflowPoints)
            return true;
        *why += QStringLiteral(" found at x %1-%2 y %3;")
                    .arg(text.left()).arg(text.right()).arg(text.top());
    }
    *why += QStringLiteral(" expected in x %1-%2 y %3").arg(box.left()).arg(box.right()).arg(top);
    return false;
}

} // namespace

class StatementPdfTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this slot before all others and skips them if it fails, so they can rely on the
    // PDF having been written and read.
    void initTestCase()
    {
        test::seedStatementRegister(folder_.db());
        // Has to come before the export, because the recipient's five lines are expected on page
        // 1.
        test::writeRecipients(folder_);
        const QString pdf = folder_.file(QStringLiteral("rendiconto.pdf"));
        const Run run = exportStatement(folder_, QStringLiteral("2025"),
                                        QStringLiteral("1 Trimestre"), pdf);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        // A successful export can still warn about the signature, as a missing picture does, so
        // the exit code alone would not show it.
        QVERIFY2(!run.errors.contains(QStringLiteral("firma")), qPrintable(run.errors));
        QString error;
        text_ = test::readPdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        pdf_ = pdf;
    }

    void twoA4Sheets()
    {
        QCOMPARE(text_.pages.size(), 2);
        for (const QSizeF& page : std::as_const(text_.pages)) {
            // A4 is 210 by 297 mm, which is 595.28 by 841.89 points. The half point of slack
            // absorbs rounding to whole twips.
            QVERIFY(qAbs(page.width() - 595.28) < 0.5);
            QVERIFY(qAbs(page.height() - 841.89) < 0.5);
        }
        // The signature is the one picture, on page 2.
        QProcess images;
        // The listing begins with two heading lines, dropped by mid(2), so that one row is left
        // for each picture.
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf_});
        QVERIFY(images.waitForFinished(60000));
        const QStringList rows = QString::fromUtf8(images.readAllStandardOutput())
                                     .split(QChar('\n'), Qt::SkipEmptyParts)
                                     .mid(2);
        QCOMPARE(rows.size(), 1);
        // The first column is the page number. It is padded with spaces, and simplified() removes
        // them so that field 0 is the number itself.
        QCOMPARE(rows[0].simplified().section(QChar(' '), 0, 0), QStringLiteral("2"));
    }

    // The form public administrations archive: PDF/A-1b in the XMP packet, the association as
    // author and creator, the period as title and subject, every font embedded, and the
    // fingerprint of the figures in both page feet.
    void archivedAsPdfA()
    {
        // With -meta the tool prints the XMP packet; without it, further down, the document's
        // information fields. Both are read because title and creator are kept in each of them.
        const QString meta = tool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf_});
        QVERIFY2(meta.contains(QStringLiteral("pdfaid:part=\"1\"")), qPrintable(meta));
        QVERIFY(meta.contains(QStringLiteral("pdfaid:conformance=\"B\"")));
        QVERIFY(meta.contains(QStringLiteral("<rdf:li>Protezione Civile Valle Serena ODV</rdf:li>")));
        QVERIFY(meta.contains(QStringLiteral("Rendicontazione delle attività svolte")));
        const QString info = tool(QStringLiteral("pdfinfo"), {pdf_});
        // The run of spaces belongs to the text compared: it is the padding pdfinfo puts between a
        // field's name and its value.
        QVERIFY2(info.contains(QStringLiteral("Creator:         Protezione Civile Valle Serena ODV")),
                 qPrintable(info));
        QVERIFY(info.contains(QStringLiteral("Title:           Rendiconto 2025 1 Trimestre")));
        // As with the pictures, two heading lines come before the rows.
        const QStringList fonts = tool(QStringLiteral("pdffonts"), {pdf_})
                                      .split(QChar('\n'), Qt::SkipEmptyParts)
                                      .mid(2);
        // The loop below would pass on an empty list, so at least one font is required first.
        QVERIFY(!fonts.isEmpty());
        // The column after the encoding says whether the font is embedded. "Identity-H" is 10
        // characters long, so the text from its position + 10 must start with yes. For a font with
        // another encoding indexOf gives -1, and the text starts at 9, inside the name column,
        // where no yes is expected.
        for (const QString& font : fonts)
            QVERIFY2(font.mid(font.indexOf(QStringLiteral("Identity-H")) + 10)
                         .simplified()
                         .startsWith(QStringLiteral("yes")),
                     qPrintable(font));
        // 8 hex digits grouped 4-4, the same on both pages and in the XMP identifier.
        const QRegularExpression line(QStringLiteral("Impronta: [0-9A-F]{4}-[0-9A-F]{4}"));
        // The dash makes pdftotext write to standard output instead of a file.
        const QString plain = tool(QStringLiteral("pdftotext"), {pdf_, QStringLiteral("-")});
        const QRegularExpressionMatch first = line.match(plain);
        QVERIFY2(first.hasMatch(), qPrintable(plain));
        // Two occurrences of the very same line in the whole text; the two lookups after it show
        // that they are one on each page and not both on the same one.
        QCOMPARE(plain.count(first.captured(0)), 2);
        QVERIFY(!text_.find(1, first.captured(0)).isEmpty());
        QVERIFY(!text_.find(2, first.captured(0)).isEmpty());
        // The whole line is stored in the identifier, with the word before the digits, and not the
        // digits alone.
        QVERIFY(meta.contains(QStringLiteral("<dc:identifier>%1</dc:identifier>").arg(first.captured(0))));
    }

    // One row for each printed line of the form's fixed wording. The tag repeats page, section,
    // left and top, so a failure names the box; the same numbers follow as data and have to be
    // changed together with it.
    void fixedTextAtItsPlace_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<char>("alignment");
        QTest::addColumn<bool>("border");
        QTest::addColumn<QString>("text");
    // Traced through: the box starts at (1140 + 7845) / 20 = 449.25 points and is 82.5 wide, so
    // the centre of the text is expected at 490.5. Its top is 1440 / 20 = 72, plus 0.75 for the
    // border.
    QTest::newRow("1 Section4 7845,0") << 1 << QStringLiteral("Section4") << 7845 << 0 << 1650 << 'C' << true << QStringLiteral("Allegato 2");
    QTest::newRow("1 Section4 60,75") << 1 << QStringLiteral("Section4") << 60 << 75 << 1755 << 'L' << false << QStringLiteral("Ragione Sociale");
    QTest::newRow("1 Section4 5280,540") << 1 << QStringLiteral("Section4") << 5280 << 540 << 840 << 'R' << false << QStringLiteral("Spett.le");
    // The heading runs over several controls, so each row holds exactly the words of one line and
    // the sentence breaks off at its end.
    QTest::newRow("1 Section4 75,2835") << 1 << QStringLiteral("Section4") << 75 << 2835 << 9375 << 'C' << false << QStringLiteral("CONVENZIONE PER L’INTEGRAZIONE NEL SISTEMA COMUNALE DI PROTEZIONE CIVILE SECONDO");
    QTest::newRow("1 Section4 75,3135") << 1 << QStringLiteral("Section4") << 75 << 3135 << 9360 << 'C' << false << QStringLiteral("LE PREVISIONI DI CUI ALL’ART. 32 DEL D. LGS. 2 GENNAIO 2018, N. 1 “CODICE DELLA PROTEZIONE");
    QTest::newRow("1 Section4 495,3450") << 1 << QStringLiteral("Section4") << 495 << 3450 << 8925 << 'L' << false << QStringLiteral("CIVILE”. Rendicontazione delle attività svolte, delle spese e dei costi sostenuti e richiesta di rimborso.");
    QTest::newRow("1 Section2 90,105") << 1 << QStringLiteral("Section2") << 90 << 105 << 1650 << 'L' << false << QStringLiteral("Il sottoscritto:");
    QTest::newRow("1 Section2 135,585") << 1 << QStringLiteral("Section2") << 135 << 585 << 1695 << 'L' << false << QStringLiteral("Nome e Cognome");
    QTest::newRow("1 Section2 6000,585") << 1 << QStringLiteral("Section2") << 6000 << 585 << 1455 << 'L' << false << QStringLiteral("Codice fiscale");
    QTest::newRow("1 Section2 120,1065") << 1 << QStringLiteral("Section2") << 120 << 1065 << 1695 << 'L' << false << QStringLiteral("In qualità di");
    QTest::newRow("1 Section2 75,1725") << 1 << QStringLiteral("Section2") << 75 << 1725 << 2655 << 'L' << false << QStringLiteral("Dell’Ente del terzo settore:");
    QTest::newRow("1 Section2 120,2160") << 1 << QStringLiteral("Section2") << 120 << 2160 << 1695 << 'L' << false << QStringLiteral("Ragione sociale");
    QTest::newRow("1 Section2 105,2610") << 1 << QStringLiteral("Section2") << 105 << 2610 << 1695 << 'L' << false << QStringLiteral("Codice fiscale");
    QTest::newRow("1 Section2 5430,2610") << 1 << QStringLiteral("Section2") << 5430 << 2610 << 2445 << 'L' << false << QStringLiteral("iscritto al RUNTS al rep. N.");
    QTest::newRow("1 Section2 195,3285") << 1 << QStringLiteral("Section2") << 195 << 3285 << 9255 << 'L' << false << QStringLiteral("Consapevole delle sanzioni previste dagli artt. 75 (Decadenza dai benefici) e 76 (Norme penali) del DPR");
    QTest::newRow("1 Section2 180,3540") << 1 << QStringLiteral("Section2") << 180 << 3540 << 1455 << 'L' << false << QStringLiteral("445/2000.");
    QTest::newRow("1 Section2 4440,3990") << 1 << QStringLiteral("Section2") << 4440 << 3990 << 1590 << 'L' << false << QStringLiteral("DICHIARA:");
    // Page 1 has two such boxes with the same letter. Each row accepts only the X that stands at
    // its own coordinates.
    QTest::newRow("1 Section2 195,4665") << 1 << QStringLiteral("Section2") << 195 << 4665 << 225 << 'C' << true << QStringLiteral("X");
    QTest::newRow("1 Section2 480,4650") << 1 << QStringLiteral("Section2") << 480 << 4650 << 8895 << 'L' << false << QStringLiteral("Che le spese ed i costi effettivamente sostenuti dall’ETS per lo svolgimento dell’attività oggetto");
    // The box runs from 81.75 to 216.75 points, and with the allowed overflow the text may end at
    // 217.25 at the latest.
    QTest::newRow("1 Section2 495,4890") << 1 << QStringLiteral("Section2") << 495 << 4890 << 2700 << 'L' << false << QStringLiteral("della convenzione per il mese di");
    QTest::newRow("1 Section2 7020,4965") << 1 << QStringLiteral("Section2") << 7020 << 4965 << 720 << 'L' << false << QStringLiteral("anno");
    QTest::newRow("1 Section2 495,5220") << 1 << QStringLiteral("Section2") << 495 << 5220 << 2700 << 'L' << false << QStringLiteral("ammontano ad euro");
    QTest::newRow("1 Section2 9165,5295") << 1 << QStringLiteral("Section2") << 9165 << 5295 << 255 << 'L' << false << QStringLiteral(";");
    QTest::newRow("1 Section2 180,6015") << 1 << QStringLiteral("Section2") << 180 << 6015 << 210 << 'C' << true << QStringLiteral("X");
    QTest::newRow("1 Section2 465,6015") << 1 << QStringLiteral("Section2") << 465 << 6015 << 8895 << 'L' << false << QStringLiteral("Che la somma rimborsabile in relazione ai massimali ammessi dall’art. 12 della convenzione");
    QTest::newRow("1 Section2 480,6255") << 1 << QStringLiteral("Section2") << 480 << 6255 << 2700 << 'L' << false << QStringLiteral("ammonta ad euro");
    QTest::newRow("1 Section2 9165,6330") << 1 << QStringLiteral("Section2") << 9165 << 6330 << 210 << 'L' << false << QStringLiteral(";");
    // The footer's top comes from the bottom of the sheet: (15008 + 60) / 20 = 753.4 points on
    // page 1.
    QTest::newRow("1 Section3 8325,60") << 1 << QStringLiteral("Section3") << 8325 << 60 << 1155 << 'L' << false << QStringLiteral("Pag. 1 di 2");
    // Page 2 repeats the header with slightly different coordinates, 7875 here against 7845 on
    // page 1, so rows cannot be copied from one page to the other.
    QTest::newRow("2 Section4 7875,0") << 2 << QStringLiteral("Section4") << 7875 << 0 << 1455 << 'C' << true << QStringLiteral("Allegato 2");
    QTest::newRow("2 Section4 90,75") << 2 << QStringLiteral("Section4") << 90 << 75 << 1755 << 'L' << false << QStringLiteral("Ragione Sociale");
    QTest::newRow("2 Section2 390,15") << 2 << QStringLiteral("Section2") << 390 << 15 << 6885 << 'L' << false << QStringLiteral("Che i costi effettivamente sostenuti per lo svolgimento delle attività nel mese di");
    QTest::newRow("2 Section2 390,330") << 2 << QStringLiteral("Section2") << 390 << 330 << 600 << 'L' << false << QStringLiteral("anno");
    QTest::newRow("2 Section2 2130,330") << 2 << QStringLiteral("Section2") << 2130 << 330 << 7320 << 'L' << false << QStringLiteral("sono riferite alle categorie ammesse dall’art. 12 della convenzione ed ammontano a:");
    QTest::newRow("2 Section2 390,840") << 2 << QStringLiteral("Section2") << 390 << 840 << 7395 << 'L' << true << QStringLiteral("Categoria di spesa");
    QTest::newRow("2 Section2 7830,840") << 2 << QStringLiteral("Section2") << 7830 << 840 << 1590 << 'C' << true << QStringLiteral("Importo");
    // A description too long for one line is printed as two texts, 300 twips or 15 points apart,
    // and each has its own row.
    QTest::newRow("2 Section2 390,1185") << 2 << QStringLiteral("Section2") << 390 << 1185 << 6810 << 'L' << false << QStringLiteral("A.2) Locazione, ammortamento e manutenzione immobili, spese");
    QTest::newRow("2 Section2 390,1485") << 2 << QStringLiteral("Section2") << 390 << 1485 << 6810 << 'L' << false << QStringLiteral("condominiali e pulizie");
    QTest::newRow("2 Section2 405,1920") << 2 << QStringLiteral("Section2") << 405 << 1920 << 7395 << 'L' << true << QStringLiteral("A.3) Personale amministrativo");
    QTest::newRow("2 Section2 390,2340") << 2 << QStringLiteral("Section2") << 390 << 2340 << 7395 << 'L' << true << QStringLiteral("A.4) Locazione, leasing, ammortamento e manutenzione delle attrezzature");
    QTest::newRow("2 Section2 390,2760") << 2 << QStringLiteral("Section2") << 390 << 2760 << 7395 << 'L' << true << QStringLiteral("A.5) Acquisto di materiale ed attrezzature");
    QTest::newRow("2 Section2 390,3180") << 2 << QStringLiteral("Section2") << 390 << 3180 << 7395 << 'L' << true << QStringLiteral("A.6) Illuminazione, forza motrice, riscaldamento e condizionamento");
    QTest::newRow("2 Section2 390,3600") << 2 << QStringLiteral("Section2") << 390 << 3600 << 7395 << 'L' << true << QStringLiteral("A.7) Posta, telefono e collegamenti telematici");
    QTest::newRow("2 Section2 390,4035") << 2 << QStringLiteral("Section2") << 390 << 4035 << 7395 << 'L' << true << QStringLiteral("A.8) Assicurazioni e fideiussioni");
    QTest::newRow("2 Section2 390,4440") << 2 << QStringLiteral("Section2") << 390 << 4440 << 7395 << 'L' << true << QStringLiteral("B.1) Personale interno- Retribuzioni ed oneri");
    QTest::newRow("2 Section2 390,4860") << 2 << QStringLiteral("Section2") << 390 << 4860 << 6810 << 'L' << false << QStringLiteral("B.2) Personale esterno - Prestazioni professionali e fasce relative ai");
    QTest::newRow("2 Section2 390,5160") << 2 << QStringLiteral("Section2") << 390 << 5160 << 6810 << 'L' << false << QStringLiteral("compensi");
    QTest::newRow("2 Section2 390,5550") << 2 << QStringLiteral("Section2") << 390 << 5550 << 7395 << 'L' << true << QStringLiteral("B.3) Spese di viaggio, vitto e alloggio del personale interno ed esterno");
    QTest::newRow("2 Section2 390,5970") << 2 << QStringLiteral("Section2") << 390 << 5970 << 7395 << 'L' << true << QStringLiteral("D) SPESE PER INFORMAZIONE, PUBBLICITÀ, DIFFUSIONE DEI RISULTATI");
    QTest::newRow("2 Section2 405,6420") << 2 << QStringLiteral("Section2") << 405 << 6420 << 7395 << 'L' << true << QStringLiteral("F) I.V.A. ED ALTRE IMPOSTE E TASSE");
    QTest::newRow("2 Section2 7215,6840") << 2 << QStringLiteral("Section2") << 7215 << 6840 << 660 << 'L' << false << QStringLiteral("Totale");
    QTest::newRow("2 Section2 4395,7260") << 2 << QStringLiteral("Section2") << 4395 << 7260 << 1590 << 'L' << false << QStringLiteral("CHIEDE:");
    QTest::newRow("2 Section2 135,7560") << 2 << QStringLiteral("Section2") << 135 << 7560 << 270 << 'C' << true << QStringLiteral("X");
    QTest::newRow("2 Section2 435,7545") << 2 << QStringLiteral("Section2") << 435 << 7545 << 8145 << 'L' << false << QStringLiteral("quindi il rimborso delle spese ammissibili secondo le previsioni dell’art. 12 della convenzione.");
    QTest::newRow("2 Section2 4380,8025") << 2 << QStringLiteral("Section2") << 4380 << 8025 << 1590 << 'L' << false << QStringLiteral("ALLEGA:");
    // Left 0 is the margin itself, 57 points from the edge of the sheet, and the box ends at 57 +
    // 473.25 = 530.25.
    QTest::newRow("2 Section2 0,8310") << 2 << QStringLiteral("Section2") << 0 << 8310 << 9465 << 'L' << false << QStringLiteral("le “Schede RILEVAMENTO INTERVENTO ATTIVITÀ PROTEZIONE CIVILE - Mod. RIA PC” riferite alle attività");
    QTest::newRow("2 Section2 0,8610") << 2 << QStringLiteral("Section2") << 0 << 8610 << 9465 << 'L' << false << QStringLiteral("oggetto di richiesta di rimborso.");
    QTest::newRow("2 Section2 7305,9135") << 2 << QStringLiteral("Section2") << 7305 << 9135 << 1290 << 'L' << false << QStringLiteral("Firma");
    QTest::newRow("2 Section2 165,9360") << 2 << QStringLiteral("Section2") << 165 << 9360 << 1290 << 'L' << false << QStringLiteral("Luogo, data");
    QTest::newRow("2 Section3 8220,15") << 2 << QStringLiteral("Section3") << 8220 << 15 << 1155 << 'L' << false << QStringLiteral("Pag. 2 di 2");
    }

    // The height of 300 is a filler here: placedIn looks only at the top and the two sides of the
    // box.
    void fixedTextAtItsPlace()
    {
        QFETCH(int, page);
        QFETCH(QString, section);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(char, alignment);
        QFETCH(bool, border);
        QFETCH(QString, text);
        QString why;
        QVERIFY2(placedIn(text_.find(page, text), boxInPoints(page, section, left, top, width, 300),
                          alignment, border, &why),
                 qPrintable(text + why));
    }

    // The contents that vary from one statement to the next, with the values expected from the
    // seeded register for the first quarter of 2025.
    void filledFieldAtItsPlace_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<char>("alignment");
        QTest::addColumn<bool>("border");
        QTest::addColumn<QString>("text");
        const QString name = QStringLiteral("Protezione Civile Valle Serena ODV");
        // Spares each row the streaming of eight values and turns the section into a QString, the
        // type its column was declared with. QTest needs the exact type of the column.
        auto row = [](const char* tag, int page, const char* section, int left, int top,
                      int width, char alignment, bool border, const QString& text) {
            QTest::newRow(tag) << page << QString::fromLatin1(section) << left << top << width
                               << alignment << border << text;
        };
        row("1 Label_RagioneSociale", 1, "Section4", 60, 375, 3300, 'L', false, name);
        // Each line of the recipient has a box of its own, so a line that is lost or shifted fails
        // on its own row.
        row("1 recipient 1", 1, "Section4", 6240, 540, 3255, 'L', false,
            QStringLiteral("Comune di Sant’Agata"));
        row("1 recipient 2", 1, "Section4", 6240, 840, 3255, 'L', false,
            QStringLiteral("Ufficio Protezione Civile"));
        row("1 recipient 3", 1, "Section4", 6240, 1155, 3255, 'L', false,
            QStringLiteral("Via Roma 3, 2° piano"));
        row("1 recipient 4", 1, "Section4", 6240, 1455, 3255, 'L', false,
            QStringLiteral("00100 Città"));
        row("1 recipient 5", 1, "Section4", 6240, 1755, 3255, 'L', false,
            QStringLiteral("protezione.civile@pec.it"));
        row("1 Label_Nominativo", 1, "Section2", 1875, 585, 4035, 'L', true,
            QStringLiteral("Niccolò Bianchi"));
        // The box is 1950 twips, 97.5 points, for 16 characters. This is the tax code that has to
        // be condensed to stay inside.
        row("1 Label_CodFiscale", 1, "Section2", 7485, 585, 1950, 'C', true,
            QStringLiteral("BNCNCC80A01H501U"));
        row("1 Label_Qualifica", 1, "Section2", 1845, 1065, 7605, 'L', true,
            QStringLiteral("Presidente"));
        row("1 Label_RagioneSociale2", 1, "Section2", 1860, 2160, 7575, 'L', true, name);
        row("1 Label_CFassociazione", 1, "Section2", 1830, 2640, 3330, 'C', true,
            QStringLiteral("91234567890"));
        row("1 Label_RUNTS", 1, "Section2", 7920, 2610, 1500, 'C', true,
            QStringLiteral("98765"));
        // The period is asked for by its label, "1 Trimestre", but the boxes print its months.
        row("1 Label_Periodo", 1, "Section2", 3240, 4965, 3645, 'C', true,
            QStringLiteral("Gen. / Mar."));
        row("1 Label_Anno", 1, "Section2", 7770, 4980, 1620, 'C', true, QStringLiteral("2025"));
        // The totals the quarterly window shows: every expense item of the period, and the
        // volunteers' reimbursements of the period alone.
        row("1 Label_CostiSostenuti", 1, "Section2", 3225, 5310, 5910, 'L', true,
            QStringLiteral("1.486,50"));
        row("1 Label_QuotaRimborsabile", 1, "Section2", 3195, 6330, 5955, 'L', true,
            QStringLiteral("66,67"));
        row("2 Label_RagioneSociale", 2, "Section4", 90, 375, 3300, 'L', false, name);
        row("2 Label_AttivitaMese", 2, "Section2", 7320, 0, 2100, 'C', true,
            QStringLiteral("Gen. / Mar."));
        row("2 Label_Anno", 2, "Section2", 1020, 345, 1005, 'C', true, QStringLiteral("2025"));
        // Two A.2 items of the period add up; items of other periods and years stay out.
        row("2 Label_A2", 2, "Section2", 7830, 1200, 1575, 'R', true, QStringLiteral("150,00"));
        row("2 Label_A3", 2, "Section2", 7845, 1920, 1575, 'R', true,
            QStringLiteral("1.234,50"));
        // "codicea4" and "CodiceA5 " match no row: they count in the total only.
        row("2 Label_A4", 2, "Section2", 7845, 2355, 1575, 'R', true, QStringLiteral("0"));
        row("2 Label_A5", 2, "Section2", 7845, 2760, 1575, 'R', true, QStringLiteral("0"));
        // A category without a matching item prints a bare 0, while one with items always has two
        // decimals, such as 80,00.
        row("2 Label_A6", 2, "Section2", 7845, 3195, 1575, 'R', true, QStringLiteral("0"));
        row("2 Label_A7", 2, "Section2", 7845, 3615, 1575, 'R', true, QStringLiteral("0"));
        row("2 Label_A8", 2, "Section2", 7845, 4035, 1575, 'R', true, QStringLiteral("0"));
        row("2 Label_B1", 2, "Section2", 7845, 4440, 1575, 'R', true, QStringLiteral("0"));
        row("2 Label_B2", 2, "Section2", 7845, 4845, 1575, 'R', true, QStringLiteral("0"));
        row("2 Label40 (B.3)", 2, "Section2", 7845, 5550, 1575, 'R', true,
            QStringLiteral("80,00"));
        row("2 Label_D", 2, "Section2", 7845, 5970, 1575, 'R', true, QStringLiteral("0"));
        row("2 Label_F", 2, "Section2", 7845, 6420, 1575, 'R', true, QStringLiteral("2,00"));
        // The rows above add up to 150,00 + 1.234,50 + 80,00 + 2,00 = 1.466,50. The remaining
        // 20,00 belong to the items whose codes match no row, so the total cannot be checked by
        // summing the printed amounts.
        row("2 Label_TotRimborso", 2, "Section2", 7860, 6870, 1575, 'R', true,
            QStringLiteral("1.486,50"));
        // A fixed date and not the day of the run, so the row holds whenever the test is started.
        row("2 Label_Data", 2, "Section2", 1485, 9375, 1590, 'C', true,
            QStringLiteral("10/04/2025"));
    }

    void filledFieldAtItsPlace()
    {
        QFETCH(int, page);
        QFETCH(QString, section);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(char, alignment);
        QFETCH(bool, border);
        QFETCH(QString, text);
        // Unlike in the fixed texts, the height counts here, because the box is also used to
        // collect the text inside it.
        const QRectF box = boxInPoints(page, section, left, top, width, 300);
        QString why;
        QVERIFY2(placedIn(text_.find(page, text), box, alignment, border, &why),
                 qPrintable(text + why));
        // placedIn is content with one fitting place and would not notice a second field printed
        // over the first; comparing the whole content of the box does.
        QCOMPARE(text_.textIn(page, box), text); // nothing else in the box
    }

    void missingAssociationPrintsEmptyBoxes()
    {
        // A separate folder, because the deletion below would otherwise remove the association
        // from the register the other slots share.
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        // The table stays and only its rows go, after the seeding and before the export, so the
        // program finds no association to print.
        exec(folder.db(), QStringLiteral("DELETE FROM TabellaAssociazione"));
        const QString pdf = folder.file(QStringLiteral("vuoto.pdf"));
        const Run run = exportStatement(folder, QStringLiteral("2025"),
                                        QStringLiteral("1 Trimestre"), pdf);
        // The absence of the association is not an error for the program: the export succeeds and
        // the boxes are left blank.
        QCOMPARE(run.exitCode, 0);
        QString error;
        const test::PdfText text = test::readPdfText(pdf, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The boxes filled from the association, in twips. The two names in the page headers have
        // boxes 720 high, the others 300, so that the whole area is searched for stray text.
        const struct
        {
            int page;
            const char* section;
            int left, top, width, height;
        } boxes[] = {{1, "Section4", 60, 375, 3300, 720}, {1, "Section2", 1875, 585, 4035, 300},
                     {1, "Section2", 7485, 585, 1950, 300}, {1, "Section2", 1845, 1065, 7605, 300},
                     {1, "Section2", 1860, 2160, 7575, 300}, {1, "Section2", 1830, 2640, 3330, 300},
                     {1, "Section2", 7920, 2610, 1500, 300}, {2, "Section4", 90, 375, 3300, 720}};
        // An empty QString equals a null one, so it does not matter which of them textIn gives for
        // a box without text.
        for (const auto& b : boxes)
            QCOMPARE(text.textIn(b.page, boxInPoints(b.page, QString::fromLatin1(b.section),
                                                     b.left, b.top, b.width, b.height)),
                     QString());
        // Everything else still prints.
        QCOMPARE(text.textIn(2, boxInPoints(2, QStringLiteral("Section2"), 7860, 6870, 1575, 300)),
                 QStringLiteral("1.486,50"));
        // The months come from the period and not from the association, so they must still be
        // there.
        QVERIFY(!text.find(1, QStringLiteral("Gen. / Mar.")).isEmpty());
    }

    void missingSignatureStillWritesThePages()
    {
        test::TestFolder folder;
        test::seedStatementRegister(folder.db());
        // Removed after the seeding and before the export, so the program meets a register whose
        // signature picture is gone.
        QFile::remove(folder.file(QStringLiteral("firma.jpg")));
        const QString pdf = folder.file(QStringLiteral("senza-firma.pdf"));
        const Run run = exportStatement(folder, QStringLiteral("2025"),
                                        QStringLiteral("1 Trimestre"), pdf);
        // A missing picture is only a warning: the exit code stays 0, the message goes to the
        // error stream and both pages are written.
        QCOMPARE(run.exitCode, 0);
        // The message may name the picture by its full path or by the file name alone.
        QVERIFY2(run.errors.contains(QDir::cleanPath(folder.file(QStringLiteral("firma.jpg")))) ||
                     run.errors.contains(QStringLiteral("firma.jpg")),
                 qPrintable(run.errors));
        QVERIFY(run.errors.contains(QStringLiteral("senza firma")));
        QString error;
        QCOMPARE(test::readPdfText(pdf, &error).pages.size(), 2);
    }

    // Each row is a complete command line, the exit code it must give and a part of its message.
    // Code 1 goes with a well-formed command that cannot be carried out, code 2 with a wrong
    // command line, answered by the usage text.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString config = folder_.file(QStringLiteral("agg.ini"));
        // The rows share this output path, apart from the one whose folder cannot be written, so a
        // single check at the end covers them.
        const QString pdf = folder_.file(QStringLiteral("rifiutato.pdf"));
        const QString statement = QStringLiteral("statement");
        QTest::newRow("period not on record")
            << QStringList{statement, "--config", config, "--year", "2025", "--period",
                           "3 Trimestre", "--pdf", pdf}
            << 1 << QStringLiteral("Periodo non trovato nel registro: anno 2025, periodo \"3 Trimestre\".");
        // The label has to be the one on record; an abbreviation is not matched to "1 Trimestre".
        QTest::newRow("label of no period")
            << QStringList{statement, "--config", config, "--year", "2025", "--period",
                           "1 trim.", "--pdf", pdf}
            << 1 << QStringLiteral("Periodo non trovato");
        QTest::newRow("no configuration")
            << QStringList{statement, "--config", folder_.file("manca.ini"), "--year", "2025",
                           "--period", "1 Trimestre", "--pdf", pdf}
            << 1 << QStringLiteral("File di configurazione non trovato");
        // Here --period is left out; the program must not choose a period by itself.
        QTest::newRow("option missing")
            << QStringList{statement, "--config", config, "--year", "2025", "--pdf", pdf} << 2
            << QStringLiteral("Uso:");
        // Everything required is present, so only the extra option can cause the refusal: it must
        // not be silently ignored.
        QTest::newRow("unknown option")
            << QStringList{statement, "--config", config, "--year", "2025", "--period",
                           "1 Trimestre", "--pdf", pdf, "--extra", "x"}
            << 2 << QStringLiteral("Uso:");
        // The folder "manca" does not exist inside the test folder, and the program is expected to
        // report that rather than create it.
        QTest::newRow("folder cannot be written")
            << QStringList{statement, "--config", config, "--year", "2025", "--period",
                           "1 Trimestre", "--pdf", folder_.file("manca/rendiconto.pdf")}
            << 1 << QStringLiteral("Impossibile scrivere il file PDF");
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = runAdmin(args);
        QCOMPARE(run.exitCode, exitCode);
        // Only a part of the error text is compared, so the program may print more around it.
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        // A refused export must leave no file behind. As the path is shared, a file left by one
        // row would make the later rows fail as well.
        QVERIFY(!QFile::exists(folder_.file(QStringLiteral("rifiutato.pdf"))));
    }

private:
    // Filled by initTestCase and then only read. The exported PDF lies in folder_ and pdf_ is its
    // path, kept for the slots that hand the file to the poppler tools; text_ holds the pages and
    // texts already extracted from it.
    test::TestFolder folder_;
    test::PdfText text_;
    QString pdf_;
};

// Generates a main of its own, so this test is linked as a program apart from the one for the
// figures.
QTEST_MAIN(StatementPdfTest)
#include "StatementPdfTest.moc"
