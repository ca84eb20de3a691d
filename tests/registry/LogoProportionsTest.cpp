// The association's logo, in every window that shows it, keeps its proportions: the whole
// picture, as large as its box allows, centred, never stretched to the box's shape.
#include "config/ConnectionSettings.h"
#include "registry/FormAssociazioni.h"
#include "shell/FormCopyraight.h"
#include "shell/FormStart.h"
#include "support/TestFolder.h"
#include "support/TopLevelWindows.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

using namespace brevandia;

class LogoProportionsTest : public QObject
{
    Q_OBJECT

private slots:
    // The forms are created with new and without a parent in the test, so they are removed here
    // after each row.
    void cleanup() { test::deleteTopLevelWindows(); }

    void logoKeepsItsShape_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("picture");
        // Each window gets a 3:1 and a 1:4 picture: in a box whose shape lies between the two, the
        // first is limited by the width and the second by the height.
        for (const char* window : {"FormCopyraight", "FormStart", "FormAssociazioni"}) {
            QTest::addRow("%s, wide", window) << QString::fromLatin1(window) << QSize(600, 200);
            QTest::addRow("%s, tall", window) << QString::fromLatin1(window) << QSize(120, 480);
        }
    }
    void logoKeepsItsShape()
    {
        QFETCH(QString, window);
        QFETCH(QSize, picture);
        test::TestFolder folder;
        QImage logo(picture, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        // The logo has to be on disk, at the path the settings give, before load() runs below. The
        // format is named explicitly, so it does not depend on the file's suffix.
        QVERIFY(logo.save(ConnectionSettings::read(folder.path()).logoPath(folder.path()), "JPG"));

        QWidget* form = nullptr;
        if (window == "FormCopyraight") {
            auto* splash = new FormCopyraight(folder.context);
            splash->load();
            form = splash;
        } else if (window == "FormStart") {
            auto* menu = new FormStart(folder.context);
            menu->load();
            form = menu;
        } else {
            auto* association = new FormAssociazioni(folder.context);
            association->load();
            form = association;
        }
        form->show();
        auto* image = form->findChild<QLabel*>(QStringLiteral("Image1"));
        QVERIFY(image);
        // The label holds the picture already scaled, so the size of its pixmap is the size on
        // screen and can be measured directly.
        const QPixmap shown = image->pixmap();
        QVERIFY(!shown.isNull());
        const QSize room = image->contentsRect().size();
        // As large as the box allows in one direction, within it in the other.
        QVERIFY2(shown.width() == room.width() || shown.height() == room.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(shown.width()).arg(shown.height())
                                .arg(room.width()).arg(room.height())));
        QVERIFY(shown.width() <= room.width() && shown.height() <= room.height());
        const double ratio = double(picture.width()) / picture.height();
        // The 5% leaves room for rounding to whole pixels: for 120 by 480 the ratio is 0.25, so 24
        // by 100 (0.24) passes and 23 by 100 (0.23) fails.
        QVERIFY2(qAbs(double(shown.width()) / shown.height() - ratio) < 0.05 * ratio,
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        // With scaled contents QLabel would stretch even a well-proportioned pixmap to its box
        // when painting, which the size checks above would not notice.
        QVERIFY(!image->hasScaledContents());
        QCOMPARE(image->alignment(), Qt::AlignCenter);
    }
};

QTEST_MAIN(LogoProportionsTest)
#include "LogoProportionsTest.moc"
