/*
 * Checks how loadLogo fits a picture file into a label and how it fails on files it cannot show.
 * Each test writes its file to a temporary folder of its own and gives the label a size before the
 * call, because that size is the box to fill. The result is read back from the label's pixmap, by
 * size and by the colour of a few points. Flat colours make a cropped, mirrored or outdated
 * picture show up at those points.
 */
#include "platform/Failure.h"
#include "platform/LoadLogo.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;

namespace {

// A picture red on its left half and blue on its right.
QImage twoHalves(const QSize& size)
{
    // The right part takes what the division leaves over, so no column stays unpainted: a width of
    // 5 is split into 2 and 3.
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    return picture;
}

bool near(QRgb seen, QColor wanted)
{
    // JPEG compression and scaling shift colours a little, so each channel may be off by up to 39.
    // Red, green and blue lie much further apart than that.
    return qAbs(qRed(seen) - wanted.red()) < 40 && qAbs(qGreen(seen) - wanted.green()) < 40 &&
           qAbs(qBlue(seen) - wanted.blue()) < 40;
}

} // namespace

class LoadLogoTest : public QObject
{
    Q_OBJECT

private slots:
    // The whole picture in its proportions, as large as the box holds, whatever its size and
    // format; each box its own size, the same file shown in a box and then in another.
    void logoFitsItsBox_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("shown");
        // The tighter side decides and fractions are dropped: 2400 x 1800 in a box 159 wide gives
        // 159 * 1800 / 2400 = 119.25, so 119. For the tall PNG the height decides: 158 * 300 / 900
        // = 52.67, so 52.
        QTest::newRow("JPEG larger, square into a tall box")
            << "jpg" << QSize(240, 240) << QSize(113, 135) << QSize(113, 113);
        QTest::newRow("JPEG much larger, wide")
            << "jpg" << QSize(2400, 1800) << QSize(159, 158) << QSize(159, 119);
        QTest::newRow("JPEG smaller: enlarged to the box")
            << "jpg" << QSize(60, 30) << QSize(159, 158) << QSize(159, 79);
        QTest::newRow("PNG larger, tall") << "png" << QSize(300, 900) << QSize(159, 158)
                                          << QSize(52, 158);
        QTest::newRow("BMP larger") << "bmp" << QSize(400, 200) << QSize(113, 135)
                                    << QSize(113, 56);
    }

    void logoFitsItsBox()
    {
        QFETCH(QString, format);
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath("Logo." + format);
        QVERIFY(twoHalves(picture).save(path));
        // The third turn returns to the first box, so a picture remembered at the size of another
        // box would be found out.
        for (const QSize& each : {box, QSize(box.width() + 40, box.height()), box}) {
            QLabel label;
            label.resize(each);
            loadLogo(label, path);
            const QImage seen = label.pixmap().toImage();
            const QSize wanted = each == box ? shown : picture.scaled(each, Qt::KeepAspectRatio);
            QCOMPARE(seen.size(), wanted);
            // A quarter and three quarters of the width are the middles of the two halves, far
            // from the edge where scaling mixes the colours.
            QVERIFY(near(seen.pixel(seen.width() / 4, seen.height() / 2), Qt::red));
            QVERIFY(near(seen.pixel(seen.width() * 3 / 4, seen.height() / 2), Qt::blue));
        }
    }

    // A logo replaced under the same name is shown as it is now, not as it was.
    void replacedLogoIsReadAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Logo.png");
        QVERIFY(twoHalves({200, 200}).save(path));
        QLabel label;
        label.resize(100, 100);
        loadLogo(label, path);
        // The new picture differs in shape as well as in colour: 300 x 100 in a box of 100 x 100
        // gives 100 x 33, while the old one would fill the box.
        QImage green(300, 100, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(path));
        loadLogo(label, path);
        const QImage seen = label.pixmap().toImage();
        QCOMPARE(seen.size(), QSize(100, 33));
        QVERIFY(near(seen.pixel(10, 15), Qt::green));
    }

    void unreadableLogoIsNamed_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << QByteArray() << "non esiste";
        QTest::newRow("not a picture") << QByteArray("non sono un'immagine") << "non è un'immagine";
        // The length is given because the fifth byte is zero, and a plain C string would end
        // there. The ten bytes are the start of a JPEG header with no image after it.
        QTest::newRow("a JPEG cut short") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10)
                                          << "non è un'immagine";
    }

    void unreadableLogoIsNamed()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath("Logo.jpg");
        // The inner block closes the file before loadLogo reads it.
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QLabel label;
        label.resize(100, 100);
        try {
            loadLogo(label, path);
            QFAIL("no failure");
        } catch (const Failure& failure) {
            // The message must give both the reason and the full path, so the user can tell which
            // file to replace.
            QVERIFY2(failure.description().contains(says) && failure.description().contains(path),
                     qPrintable(failure.description()));
        }
    }
};

// QLabel and QPixmap need a full QApplication, so the main function without a GUI will not do
// here.
QTEST_MAIN(LoadLogoTest)
#include "LoadLogoTest.moc"
