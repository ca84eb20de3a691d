// The logo as scaled in an earlier run: shown again only while the logo file is the one it was
// made from, and never from a kept file that is damaged.
#include "platform/LogoCache.h"
#include "platform/LoadLogo.h"
#include "support/Files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace brevandia;
using brevandia::test::readFile;
using brevandia::test::writeFile;

namespace {

QImage filled(const QSize& size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(size, format);
    picture.fill(colour);
    return picture;
}

} // namespace

// One object serves the whole run, so dir_ and the folder "cache" in it are shared by the cases.
// Logo files named after the data row keep the rows apart.
class LogoCacheTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString logo_;

private slots:
    void init()
    {
        // The row's tag goes into the name without its blanks: "another box" gives
        // Logoanotherbox.png. A test without rows has no tag and gets Logo.png, written anew
        // before it starts.
        logo_ =
            dir_.filePath(QStringLiteral("Logo%1.png").arg(QTest::currentDataTag()).remove(' '));
        QVERIFY(filled({200, 100}, Qt::red).save(logo_));
    }

    // Read back as kept, opaque or not.
    void keptPictureIsFoundAgain_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("opaque") << int(QImage::Format_RGB32);
        QTest::newRow("with transparency") << int(QImage::Format_ARGB32_Premultiplied);
        // Three bytes a pixel: a line of 150 pixels takes 450 bytes, which QImage pads to 452,
        // while the 32-bit formats need no padding.
        QTest::newRow("another format") << int(QImage::Format_RGB888);
    }
    void keptPictureIsFoundAgain()
    {
        QFETCH(int, format);
        const LogoCache cache(dir_.filePath(QStringLiteral("cache")));
        QImage shown = filled({150, 75}, QColor(10, 200, 30), QImage::Format(format));
        // One pixel unlike the rest shows that rows and columns come back in place, which a plain
        // fill would not.
        shown.setPixelColor(3, 4, QColor(250, 1, 2));
        cache.keep(QFileInfo(logo_), {150, 140}, shown);
        const QImage found = cache.find(QFileInfo(logo_), {150, 140});
        QCOMPARE(found.size(), shown.size());
        QCOMPARE(found.pixelColor(3, 4), QColor(250, 1, 2));
        QCOMPARE(found.pixelColor(100, 50), QColor(10, 200, 30));
    }

    // What a kept picture is no longer shown for, or cannot be trusted after.
    void keptPictureIsNotShownWhenItDoesNotBelong_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("logo replaced by a larger file") << "larger logo";
        QTest::newRow("logo rewritten, same size, later") << "touched logo";
        QTest::newRow("another box") << "other box";
        QTest::newRow("kept file cut short") << "truncated";
        QTest::newRow("one pixel damaged") << "flipped byte";
        QTest::newRow("kept file not one of ours") << "garbage";
        QTest::newRow("kept file empty") << "empty";
    }
    void keptPictureIsNotShownWhenItDoesNotBelong()
    {
        QFETCH(QString, change);
        const LogoCache cache(dir_.filePath(QStringLiteral("cache")));
        const QSize box(150, 140);
        cache.keep(QFileInfo(logo_), box, filled({150, 75}, Qt::green));
        // The path is asked for while the logo is still as it was, so the branches below damage
        // the very file just kept.
        const QString kept = cache.pathFor(QFileInfo(logo_), box);
        QVERIFY(QFileInfo::exists(kept));
        QSize asked = box;
        QByteArray bytes = readFile(kept);
        if (change == "larger logo") {
            QVERIFY(filled({400, 200}, Qt::red).save(logo_));
        } else if (change == "touched logo") {
            QFile file(logo_);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The time moves by a minute and the content stays, so the size cannot tell the two
            // apart.
            QVERIFY(file.setFileTime(QFileInfo(logo_).lastModified().addSecs(60),
                                     QFileDevice::FileModificationTime));
        } else if (change == "other box") {
            asked = QSize(113, 135);
        } else if (change == "truncated") {
            writeFile(kept, bytes.left(bytes.size() - 1));
        } else if (change == "flipped byte") {
            // One bit changes and the length does not, so a check of the size would miss it.
            bytes[bytes.size() - 10] = char(bytes[bytes.size() - 10] ^ 0x40);
            writeFile(kept, bytes);
        } else if (change == "garbage") {
            writeFile(kept, QByteArray(bytes.size(), 'x'));
        } else if (change == "empty") {
            writeFile(kept, {});
        }
        // The logo's details are read afresh, after the change. A row whose text matches no branch
        // above would leave the kept picture valid and fail here.
        QVERIFY(cache.find(QFileInfo(logo_), asked).isNull());
    }

    // A folder that cannot be written costs nothing but the time: no failure, nothing kept.
    void unwritableFolderKeepsNothing()
    {
        const QString notAFolder = dir_.filePath(QStringLiteral("file"));
        writeFile(notAFolder, "x");
        // A folder below a plain file cannot be made, even by root, whom folder permissions would
        // not stop.
        const LogoCache cache(QDir(notAFolder).filePath(QStringLiteral("loghi")));
        cache.keep(QFileInfo(logo_), {150, 140}, filled({150, 75}, Qt::green));
        QVERIFY(cache.find(QFileInfo(logo_), {150, 140}).isNull());
        QCOMPARE(readFile(notAFolder), QByteArray("x"));
    }

    // The splash and the menu show what the user's cache holds for the logo and their box,
    // without decoding the file; once the logo changes, the new one.
    void windowsShowTheKeptPicture()
    {
        // Set before a LogoCache is made without a folder, so that the user's cache is looked for
        // in the temporary folder and the real one stays untouched.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("home-cache"))));
        QLabel label;
        label.resize(150, 140);
        // Green is kept for a logo that is red: the colour then tells whether loadLogo() took the
        // kept picture or decoded the file.
        LogoCache().keep(QFileInfo(logo_), label.contentsRect().size(),
                         filled({150, 75}, Qt::green));
        loadLogo(label, logo_);
        QCOMPARE(label.pixmap().toImage().pixelColor(75, 37), QColor(Qt::green));

        // The format is named because the ending .new does not tell it.
        QVERIFY(filled({200, 100}, Qt::blue).save(logo_ + QStringLiteral(".new"), "PNG"));
        // QFile::rename() does not replace an existing file, so the old logo goes first.
        QVERIFY(QFile::remove(logo_));
        QVERIFY(QFile::rename(logo_ + QStringLiteral(".new"), logo_));
        QFile file(logo_);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A minute ahead, the new file's time differs from the old one's even if both were written
        // within one tick of the file system clock.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                 QFileDevice::FileModificationTime));
        file.close();
        loadLogo(label, logo_);
        QCOMPARE(label.pixmap().toImage().pixelColor(75, 37), QColor(Qt::blue));
        // Kept for the next start.
        QCOMPARE(LogoCache().find(QFileInfo(logo_), label.contentsRect().size()).pixelColor(75, 37),
                 QColor(Qt::blue));
    }
};

QTEST_MAIN(LogoCacheTest)
#include "LogoCacheTest.moc"
