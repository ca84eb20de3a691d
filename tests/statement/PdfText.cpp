/*
 * Runs the pdftotext program on a PDF and turns its -bbox output into page sizes and words with
 * their boxes, so that a test can check what is really printed and where. readPdfText fills both
 * lists in the order of the output; find and textIn then only search the words. find relies on
 * that order, because it compares neighbouring entries.
 */
#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace brevandia::test {

namespace {

QString unescape(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // "&amp;" has to go last: replaced first, a printed "&lt;", which arrives as "&amp;lt;", would
    // end up as "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

QList<QRectF> PdfText::find(int page, const QString& text) const
{
    const QStringList tokens = text.split(QChar(' '), Qt::SkipEmptyParts);
    QList<QRectF> found;
    for (qsizetype i = 0; i + tokens.size() <= words.size(); ++i) {
        QRectF box;
        bool match = true;
        for (qsizetype k = 0; k < tokens.size() && match; ++k) {
            const Word& word = words[i + k];
            // Tops less than 2 points apart count as one line, so a phrase that wraps onto a
            // second line is not found.
            match = word.page == page && word.text == tokens[k] &&
                    (k == 0 || qAbs(word.box.top() - box.top()) < 2);
            box = k == 0 ? word.box : box.united(word.box);
        }
        if (match)
            found << box;
    }
    return found;
}

QString PdfText::textIn(int page, const QRectF& box) const
{
    QStringList inside;
    // The centre decides: a word that sticks out over the edge still counts while its middle is
    // inside.
    for (const Word& word : words)
        if (word.page == page && box.contains(word.box.center()))
            inside << word.text;
    return inside.join(QChar(' '));
}

PdfText readPdfText(const QString& path, QString* error)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                     path, QStringLiteral("-")});
    PdfText text;
    // Also taken when the program cannot be started, since waitForFinished is false then too.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        *error = QStringLiteral("pdftotext: ") + QString::fromLocal8Bit(pdftotext.readAllStandardError());
        return text;
    }
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([\\d.]+)\" "
        "yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!match.captured(1).isEmpty()) {
            text.pages << QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
            continue;
        }
        PdfText::Word word;
        // A page's tag comes before its words, so with two sizes stored the word is on page 2.
        word.page = int(text.pages.size());
        word.box = QRectF(QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()),
                          QPointF(match.captured(5).toDouble(), match.captured(6).toDouble()));
        word.text = unescape(match.captured(7));
        text.words << word;
    }
    return text;
}

} // namespace brevandia::test
