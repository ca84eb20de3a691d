// brevandia-admin-gui: the commands of brevandia-admin that draw pages and pictures (a
// statement's PDF, the demo folder's logo and signature), on Qt Gui. brevandia-admin runs it
// for them with the same arguments.
#include "AdminCommands.h"
#include "AdminMain.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    // Pictures and PDF pages need a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return admin::runCommand(application.arguments().mid(1),
                             {
                                 {QStringLiteral("statement"), admin::statement},
                                 {QStringLiteral("demo"), admin::demo},
                             });
}
