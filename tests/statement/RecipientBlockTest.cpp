// The addressee's block on page 1: an ordinary Italian address prints whole, in the page's one
// font, each line below the one above; the settings window says, as a line is typed, how much
// more of it the page prints, and what it says is what the page does.
#include "PdfText.h"
#include "report/ReportOutput.h"
#include "report/ReportPainter.h"
#include "shell/FormConfigurazione.h"
#include "statement/StatementLayouts.h"
#include "statement/StatementPages.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace brevandia;

namespace {

// The block on the sheet, in points: right of "Spett.le" to the page's right edge, from the
// first line's top to the frame of the title.
constexpr double kBlockLeft = (1140 + 6240) / 20.0;
constexpr double kBlockRight = (1140 + 9495) / 20.0;
constexpr double kBlockTop = (1440 + 540) / 20.0;
constexpr double kTitleFrameTop = (1440 + 2790) / 20.0;

const QString kSantIlario = QStringLiteral("Al Sig. Sindaco del Comune di Sant'Ilario d'Enza");

report::ReportLayout filledPage1(const QStringList& recipients)
{
    StatementInputs inputs;
    inputs.recipients = recipients;
    return fillStatementPages(inputs, QImage()).page1;
}

QStringList cutRecipients(const report::ReportLayout& page)
{
    return report::fieldsThatDoNotFit(page).filter(QStringLiteral("Label_Destinatario"));
}

// The words printed inside the block, top to bottom and left to right.
QList<test::PdfText::Word> blockWords(const test::PdfText& text)
{
    QList<test::PdfText::Word> words;
    for (const test::PdfText::Word& word : text.words)
        if (word.page == 1 && word.box.left() >= kBlockLeft - 0.5 &&
            word.box.top() >= kBlockTop - 1 && word.box.top() < kTitleFrameTop)
            words << word;
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) {
        return qAbs(a.box.top() - b.box.top()) > 2 ? a.box.top() < b.box.top()
                                                   : a.box.left() < b.box.left();
    });
    return words;
}

// How wide the word prints in Arial 9.75 pt at its full width, in points.
double fullWidth(const QString& word)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(195);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font).horizontalAdvance(word) / 20.0;
}

QString withoutBlanks(QString text)
{
    return text.remove(QChar(' '));
}

struct SettingsWindow
{
    explicit SettingsWindow(test::TestFolder& folder) : form(new FormConfigurazione(folder.context))
    {
        form->show();
        form->load();
    }
    ~SettingsWindow() { delete form.data(); }
    QLineEdit* line(int i) const
    {
        return form->findChild<QLineEdit*>(QStringLiteral("Text_Destinatario%1").arg(i));
    }
    QLabel* room(int i) const
    {
        return form->findChild<QLabel*>(QStringLiteral("Label_Spazio%1").arg(i));
    }
    QStringList texts() const
    {
        QStringList all;
        for (int i = 1; i <= 5; ++i)
            all << line(i)->text();
        return all;
    }
    QPointer<FormConfigurazione> form;
};

// The count the hint gives ("ancora circa 12 caratteri"); -1 when it gives none.
int lettersLeft(const QString& hint)
{
    static const QRegularExpression count(QStringLiteral("ancora circa (\\d+) caratter"));
    const QRegularExpressionMatch match = count.match(hint);
    if (match.hasMatch())
        return match.captured(1).toInt();
    return hint == QLatin1String("riga piena") ? 0 : -1;
}

} // namespace

namespace {

// Page 1 written as a PDF and read back as the words printed; `error` says what went wrong.
test::PdfText printed(const report::ReportLayout& page, QString* error)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pagina1.pdf"));
    report::writePdf({page}, pdf, QStringLiteral("prova"));
    return test::readPdfText(pdf, error);
}

} // namespace

class RecipientBlockTest : public QObject
{
    Q_OBJECT

private slots:
    // Every letter prints, in reading order, at the font's full width (no line squeezed),
    // inside the block and above the title; a line too long for the width goes on below it.
    void addressPrintsWholeInOneFont_data()
    {
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<int>("printedLines");
        QTest::newRow("short lines keep their designed places")
            << QStringList{"Comune di Sant’Agata", "Ufficio Protezione Civile",
                           "Via Roma 3, 2° piano", "00100 Città", "protezione.civile@pec.it"}
            << 5;
        QTest::newRow("an ordinary municipality's address")
            << QStringList{kSantIlario, "Ufficio Protezione Civile e Polizia Locale",
                           "Via Piave 2, piano terra", "42049 Sant'Ilario d'Enza (RE)",
                           "protocollo@pec.comune.santilariodenza.re.it"}
            << 8;
        QTest::newRow("a blank line between")
            << QStringList{kSantIlario, "", "Piazza IV Novembre 1", "", ""} << 3;
    }
    void addressPrintsWholeInOneFont()
    {
        QFETCH(QStringList, recipients);
        QFETCH(int, printedLines);
        const report::ReportLayout page = filledPage1(recipients);
        QCOMPARE(cutRecipients(page), QStringList());

        QString error;
        const test::PdfText text = printed(page, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<test::PdfText::Word> words = blockWords(text);

        QString printed;
        QList<double> lineTops;
        for (const test::PdfText::Word& word : words) {
            printed += word.text;
            QVERIFY2(word.box.right() <= kBlockRight + 0.5, qPrintable(word.text));
            QVERIFY2(word.box.bottom() < kTitleFrameTop, qPrintable(word.text));
            QVERIFY2(qAbs(word.box.width() - fullWidth(word.text)) <= 0.04 * fullWidth(word.text),
                     qPrintable(QStringLiteral("%1: %2 pt, full width %3 pt")
                                    .arg(word.text).arg(word.box.width()).arg(fullWidth(word.text))));
            if (lineTops.isEmpty() || word.box.top() - lineTops.last() > 2)
                lineTops << word.box.top();
        }
        QCOMPARE(printed, withoutBlanks(recipients.join(QString())));
        QCOMPARE(lineTops.size(), printedLines);
        // No two printed lines closer than a line of text: nothing overprints.
        for (qsizetype i = 1; i < lineTops.size(); ++i)
            QVERIFY2(lineTops[i] - lineTops[i - 1] >= 10, qPrintable(QString::number(lineTops[i])));
        if (printedLines == 5)
            QCOMPARE(qRound(lineTops.first() * 20) / 20.0, qRound(kBlockTop * 20) / 20.0);
    }

    // More than the block holds: the lines that do not fit are named, and nothing runs over
    // the title.
    void overlongBlockIsReported()
    {
        const QString longLine = kSantIlario + QStringLiteral(" e dell'Unione dei Comuni della Val d'Enza");
        const report::ReportLayout page =
            filledPage1({longLine, longLine, longLine, longLine, longLine});
        QVERIFY(!cutRecipients(page).isEmpty());
        QVERIFY(cutRecipients(page).contains(QStringLiteral("Label_Destinatario5")));
        QVERIFY(!cutRecipients(page).contains(QStringLiteral("Label_Destinatario1")));

        QString error;
        const test::PdfText text = printed(page, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const test::PdfText::Word& word : text.words)
            if (word.page == 1 && word.box.left() >= kBlockLeft - 0.5 && word.box.top() >= kBlockTop)
                QVERIFY2(word.box.bottom() < kTitleFrameTop || word.box.top() >= kTitleFrameTop,
                         qPrintable(word.text));
    }

    // The count beside a line is what the page prints: that many more letters still print
    // whole, one more is cut, and the window says so as it is typed.
    void roomShownWhileTypingIsWhatThePagePrints_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("first line, the rest empty") << 1 << QStringList{"", "", "", "", ""};
        QTest::newRow("last line, the block nearly full")
            << 5 << QStringList{kSantIlario, kSantIlario, kSantIlario, "42049 Sant'Ilario d'Enza", ""};
    }
    void roomShownWhileTypingIsWhatThePagePrints()
    {
        QFETCH(int, line);
        QFETCH(QStringList, others);
        test::TestFolder folder;
        SettingsWindow window(folder);
        for (int i = 1; i <= 5; ++i)
            window.line(i)->setText(others.value(i - 1));
        QLineEdit* box = window.line(line);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("Al Comune di "));
        const int before = lettersLeft(window.room(line)->text());
        QTest::keyClicks(box, QStringLiteral("Reggio"));
        const int left = lettersLeft(window.room(line)->text());
        QVERIFY2(left >= 0 && left < before, qPrintable(window.room(line)->text()));

        QTest::keyClicks(box, QString(left, QChar('o')));
        QVERIFY2(cutRecipients(filledPage1(window.texts())).isEmpty(),
                 qPrintable(window.room(line)->text()));
        QCOMPARE(window.room(line)->text().endsWith(QStringLiteral("riga piena")), true);

        QTest::keyClick(box, Qt::Key_O);
        QCOMPARE(window.room(line)->text(), QStringLiteral("troppo lunga: verrebbe tagliata"));
        QVERIFY(cutRecipients(filledPage1(window.texts()))
                    .contains(QStringLiteral("Label_Destinatario%1").arg(line)));

        QTest::keyClick(box, Qt::Key_Backspace);
        QVERIFY(window.room(line)->text().endsWith(QStringLiteral("riga piena")));
    }
};

QTEST_MAIN(RecipientBlockTest)
#include "RecipientBlockTest.moc"
