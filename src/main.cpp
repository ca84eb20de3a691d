#include "app/AppContext.h"
#include "app/FormCopyraight.h"
#include "app/FormStart.h"
#include "data/ReportDataSource.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/QtDialogs.h"
#include "platform/Resources.h"
#include "platform/WindowRegistry.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevandia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brevandia"));
    brevandia::initGuiResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brevandia/icons/brevandia.svg")));
    // Windows close one by one; only the confirmed exit of the main menu ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    brevandia::QtDialogs dialogs;
    brevandia::Clock clock;
    brevandia::WindowRegistry windows;
    brevandia::ReportDataSource reportData;
    brevandia::AppContext context{brevandia::programFolder(), dialogs, clock, windows,
                                  reportData};

    QObject::connect(&application, &QApplication::aboutToQuit, [&windows] { windows.closeAll(); });
    auto* splash = new brevandia::FormCopyraight(context);
    splash->show();
    splash->load();
    return application.exec();
}
