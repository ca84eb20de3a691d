#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace brevandia::test {

// The words of a PDF as pdftotext -bbox reads them, in points from each page's top left.
struct PdfText
{
    struct Word
    {
        int page = 0; // from 1
        QString text;
        QRectF box;
    };
    QList<QSizeF> pages;
    QList<Word> words;

    // Every place where the words of `text` stand in a row on the page, each as one box.
    QList<QRectF> find(int page, const QString& text) const;
    // The words inside the box (points), joined by blanks.
    QString textIn(int page, const QRectF& box) const;
};

// Runs pdftotext; an empty result with `error` set when it fails.
PdfText readPdfText(const QString& path, QString* error);

} // namespace brevandia::test
