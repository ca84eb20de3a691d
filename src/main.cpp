#include "app/AppContext.h"
#include "app/FormCopyraight.h"
#include "data/ReportDataSource.h"
#include "platform/ApplicationSetup.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/QtDialogs.h"
#include "platform/WindowRegistry.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    brevandia::setUpApplication(application);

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
