// Every window of the program, opened on a 1366 by 768 laptop whose panel leaves a work area
// 738 pixels tall, is whole on screen: title bar, bottom buttons and all.
#include "quarter/FormAggiorna.h"
#include "registry/FormAssociazioni.h"
#include "registry/FormImpostazioni.h"
#include "report/ReportPreviewWindow.h"
#include "ria/FormCollegaVolontari.h"
#include "ria/FormDettagliRIA.h"
#include "shell/FormConfigurazione.h"
#include "shell/FormCopyraight.h"
#include "shell/FormPrimoAvvio.h"
#include "shell/FormStart.h"
#include "statement/ShowStatement.h"
#include "statement/StatementFixture.h"
#include "quarter/FormStorico.h"
#include "summary/FormRiepiloghi.h"
#include "support/LaptopScreen.h"
#include "support/TestFolder.h"
#include "support/TopLevelWindows.h"
#include "volunteers/FormVolontari.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <algorithm>

using namespace brevandia;

namespace {

constexpr int kWorkAreaHeight = 738;
// The title bar and borders a desktop's window manager adds; the offscreen platform draws none.
constexpr int kUsualFrameHeight = 30;

// The windows that a name opens, shown and loaded as the program does.
QList<QWidget*> open(const QString& name, test::TestFolder& folder, QWidget& quarterly)
{
    QWidget* window = nullptr;
    if (name == "FormCopyraight")
        window = new FormCopyraight(folder.context);
    else if (name == "FormStart")
        window = new FormStart(folder.context);
    else if (name == "FormPrimoAvvio")
        window = new FormPrimoAvvio(folder.context);
    else if (name == "FormAssociazioni")
        window = new FormAssociazioni(folder.context);
    else if (name == "FormImpostazioni")
        window = new FormImpostazioni(folder.context);
    else if (name == "FormConfigurazione")
        window = new FormConfigurazione(folder.context);
    else if (name == "FormAggiorna")
        window = new FormAggiorna(folder.context);
    else if (name == "FormRiepiloghi")
        window = new FormRiepiloghi(folder.context);
    else if (name == "FormStorico")
        window = new FormStorico(folder.context);
    else if (name == "FormVolontari")
        window = new FormVolontari(folder.context);
    else if (name == "FormCollegaVolontari")
        window = new FormCollegaVolontari(folder.context);
    else if (name == "FormDettagliRIA")
        window = new FormDettagliRIA(folder.context, &quarterly,
                                     RiaOfPeriod{1, 1, QStringLiteral("1/2025"),
                                                 QStringLiteral("01/02/2025")});
    if (window) {
        window->show();
        return {window};
    }
    // The statement's two pages, each in its own window.
    test::seedStatementRegister(folder.db());
    folder.dialogs.answerOk(); // items whose code feeds no row
    showStatement(folder.context, ConnectionSettings::read(folder.path()), folder.db(),
                  {11, QStringLiteral("2025"), 1, QStringLiteral("1 Trimestre"),
                   QStringLiteral("Gen. / Mar."), QStringLiteral("10/04/2025")});
    QList<QWidget*> pages;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<report::ReportPreviewWindow*>(widget) && widget->isVisible())
            pages << widget;
    return pages;
}

} // namespace

class WindowsFitTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { test::deleteTopLevelWindows(); }

    void windowIsWholeInTheWorkArea_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* name :
             {"FormCopyraight", "FormStart", "FormPrimoAvvio", "FormAssociazioni",
              "FormImpostazioni", "FormConfigurazione", "FormAggiorna", "FormDettagliRIA",
              "FormRiepiloghi", "FormStorico", "FormVolontari", "FormCollegaVolontari",
              "statement pages"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void windowIsWholeInTheWorkArea()
    {
        QFETCH(QString, window);
        test::TestFolder folder;
        QWidget quarterly;
        const QList<QWidget*> windows = open(window, folder, quarterly);
        QVERIFY(!windows.isEmpty());
        QCOMPARE(windows.first()->screen()->availableGeometry().height(), kWorkAreaHeight);
        for (QWidget* shown : windows) {
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            // Placed by the program: one left to the desktop may be cascaded under the panel
            // (Riepiloghi went below the quarterly window's title, its buttons past 738).
            QVERIFY2(shown->testAttribute(Qt::WA_Moved),
                     qPrintable(shown->objectName() + QStringLiteral(" left to the desktop")));
            const QRect area = shown->screen()->availableGeometry();
            const QRect frame = shown->frameGeometry();
            QVERIFY2(area.contains(frame), qPrintable(shown->objectName()));
            // What a desktop adds around the window: at least a usual title bar.
            const int titleAndBorders =
                std::max(frame.height() - shown->height(), kUsualFrameHeight);
            // A window that can be made smaller needs only its smallest height; one of fixed
            // size needs all of it.
            const bool resizable = shown->maximumHeight() > shown->minimumHeight();
            const int inside = resizable ? std::max(shown->minimumHeight(),
                                                    shown->minimumSizeHint().height())
                                         : shown->height();
            // The desktop's frame stands where the window was placed, its title bar on top:
            // the whole of it above the panel.
            const QRect desktopFrame(frame.topLeft(),
                                     QSize(frame.width(), inside + titleAndBorders));
            QVERIFY2(area.contains(desktopFrame),
                     qPrintable(QStringLiteral("%1: %2 pixel from the top + %3 + %4 pixel")
                                    .arg(shown->objectName())
                                    .arg(frame.top())
                                    .arg(inside)
                                    .arg(titleAndBorders)));
        }
    }
};

int main(int argc, char* argv[])
{
    // One screen as tall as the work area, so that windows that size themselves to the screen
    // (the statement's pages) do so as on the laptop.
    test::useOffscreenScreen(1366, kWorkAreaHeight);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    WindowsFitTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "WindowsFitTest.moc"
