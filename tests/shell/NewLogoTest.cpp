// A new logo chosen in the settings window shows at once in the menu and the association
// window already open, along the path a user takes: menu, association window, "Programma".
#include "config/ConnectionSettings.h"
#include "data/readers/ReportDataSource.h"
#include "registry/FormAssociazioni.h"
#include "shell/FormConfigurazione.h"
#include "shell/FormStart.h"
#include "support/TestFolder.h"
#include "support/TopLevelWindows.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace brevandia;

namespace {

// The colour in the middle of the picture a label shows.
QColor shownColour(QWidget* window)
{
    // A label with no picture gives a null image, whose pixelColor is an invalid colour with red
    // 0, so reddish() answers false for it.
    const QImage image = window->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The margins leave room for the small shifts that scaling or a lossy format such as JPEG brings:
// 254, 0, 0 still passes for a pure red of 255, 0, 0, while white fails on green and blue.
bool reddish(const QColor& colour)
{
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

void clickTool(QWidget* window, const char* name)
{
    QTest::mouseClick(window->findChild<QToolButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

} // namespace

class NewLogoTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Windows go first: Qt warns when a connection is removed while queries still use it.
        test::deleteTopLevelWindows();
        QSqlDatabase::removeDatabase(QString::fromLatin1(ReportDataSource::kConnectionName));
    }

    void newLogoShowsInOpenWindows()
    {
        test::TestFolder folder;
        auto* menu = new FormStart(folder.context);
        menu->show();
        menu->load();
        clickTool(menu, "Cmd_Associazioni");
        auto* association = folder.windows.find<FormAssociazioni>();
        QVERIFY(association);
        // Neither window is red beforehand, so red found later can only come from the new picture.
        QVERIFY(!reddish(shownColour(menu)));
        QVERIFY(!reddish(shownColour(association)));

        clickTool(association, "Com_Configurazione");
        auto* settings = folder.windows.find<FormConfigurazione>();
        QVERIFY(settings);
        const QString chosen = folder.file(QStringLiteral("nuovo-logo.png"));
        QImage red(60, 60, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(chosen, "PNG"));
        // The answer is queued before the click, because the button's handler runs inside
        // mouseClick.
        folder.dialogs.chooseFile(chosen);
        QTest::mouseClick(settings->findChild<QAbstractButton*>(QStringLiteral("Cmd_Logo")),
                          Qt::LeftButton);

        // Nothing is waited for here: both labels must have changed by the time the click returns.
        QVERIFY(reddish(shownColour(menu)));
        QVERIFY(reddish(shownColour(association)));
        QString why;
        QVERIFY2(folder.dialogs.verify(&why), qPrintable(why));
    }
};

QTEST_MAIN(NewLogoTest)
#include "NewLogoTest.moc"
