#include "config/AppContext.h"
#include "config/ConnectionSettings.h"
#include "shell/FormCopyraight.h"
#include "data/RegisterLock.h"
#include "data/ReportDataSource.h"
#include "platform/ApplicationSetup.h"
#include "platform/Clock.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"
#include "platform/QtDialogs.h"
#include "platform/WindowRegistry.h"
#include "shell/FormPrimoAvvio.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

// One program at a time on the register agg.ini names: false, after saying so, when another
// has it open.
bool takeRegister(const brevandia::AppContext& context,
                  std::unique_ptr<brevandia::RegisterLock>& lock)
{
    const auto settings = brevandia::ConnectionSettings::read(context.programFolder);
    // A register on a server is shared by design: the server keeps the writers apart.
    if (settings.isServer())
        return true;
    const QString path = settings.databasePath(context.programFolder);
    if (!QFileInfo(path).isFile())
        return true; // the windows say what is missing
    try {
        lock = brevandia::RegisterLock::take(path);
        return true;
    } catch (const brevandia::Failure& failure) {
        context.dialogs.failure(failure.description());
        return false;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    brevandia::setUpApplication(application);

    brevandia::QtDialogs dialogs;
    brevandia::Clock clock;
    brevandia::WindowRegistry windows;
    brevandia::ReportDataSource reportData;
    brevandia::AppContext context{brevandia::programFolderFor(application.arguments()), dialogs,
                                  clock, windows, reportData};
    std::unique_ptr<brevandia::RegisterLock> lock;

    QObject::connect(&application, &QApplication::aboutToQuit, [&windows] { windows.closeAll(); });
    // The splash and the menu, once the register is this program's.
    const auto start = [&context, &lock] {
        if (!takeRegister(context, lock))
            return false;
        auto* splash = new brevandia::FormCopyraight(context);
        splash->show();
        splash->load();
        return true;
    };
    if (QFileInfo::exists(brevandia::configurationPath(context.programFolder))) {
        if (!start())
            return 1;
    } else {
        QDir().mkpath(context.programFolder);
        auto* firstRun = new brevandia::FormPrimoAvvio(context);
        QObject::connect(firstRun, &brevandia::FormPrimoAvvio::ready, [&start] {
            if (!start())
                QCoreApplication::exit(1);
        });
        // Closed without a choice: nothing to start.
        QObject::connect(firstRun, &QObject::destroyed, &application, [&context] {
            if (!QFileInfo::exists(brevandia::configurationPath(context.programFolder)))
                QCoreApplication::exit(0);
        });
        firstRun->show();
    }
    return application.exec();
}
