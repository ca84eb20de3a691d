// brevandia-admin: the register's maintenance from the command line. Its commands need Qt Core
// and Sql alone, so it starts in a few milliseconds; the two that draw pages and pictures run
// in brevandia-admin-gui (DrawingCommands.cpp), which this program hands them to.
#include "AdminCommands.h"
#include "AdminMain.h"
#include "DrawingCommands.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (!args.isEmpty() && admin::isDrawingCommand(args.first()))
        return admin::runDrawingCommand(args);
    return admin::runCommand(args, {
                                       {QStringLiteral("create"), admin::create},
                                       {QStringLiteral("copy"), admin::copy},
                                       {QStringLiteral("backup"), admin::backup},
                                       {QStringLiteral("restore"), admin::restore},
                                       {QStringLiteral("import"), admin::importRegister},
                                       {QStringLiteral("dump"), admin::dump},
                                       {QStringLiteral("read-access"), admin::readAccess},
                                       {QStringLiteral("export"), admin::exportYear},
                                       {QStringLiteral("journal"), admin::journal},
                                       {QStringLiteral("verify"), admin::verifyCommand},
                                       {QStringLiteral("volunteers"), admin::volunteers},
                                   });
}
