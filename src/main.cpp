/*
 * Starts the desktop program. Terminal options are answered first, then the Qt application is set
 * up, the shared services are gathered into one context, and ProgramStart runs on it before the
 * event loop. The exit code is 0 after a terminal answer, 1 when begin() returns false, otherwise
 * the event loop's own.
 */
#include "config/AppContext.h"
#include "data/readers/ReportDataSource.h"
#include "platform/ApplicationSetup.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/QtDialogs.h"
#include "platform/WindowRegistry.h"
#include "shell/ProgramStart.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage =
    "Uso: brevandia [--cartella CARTELLA]\n"
    "Il registro dell'associazione di volontariato di protezione civile: periodi, RIA con i\n"
    "volontari e i rimborsi, spese e rendiconto per il Comune.\n\n"
    "  --cartella CARTELLA  usa la cartella del programma indicata (quella con agg.ini);\n"
    "                       senza, la cartella del programma stesso se contiene agg.ini,\n"
    "                       altrimenti ~/.local/share/Brevandia\n"
    "  --help               mostra questo aiuto\n"
    "  --version            mostra la versione\n\n"
    "Le operazioni da terminale (copie, ripristino, esportazione, importazione) sono in\n"
    "brevandia-admin; la guida è in /usr/share/doc/brevandia.\n";

// Answers --help and --version on the terminal, before any window (or display) is needed.
bool answeredOnTerminal(int argc, char* argv[])
{
    // The first match in order wins and other arguments are passed over, so "--cartella X
    // --version" prints the version and opens nothing.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("brevandia %s\n", BREVANDIA_VERSION);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (answeredOnTerminal(argc, argv))
        return 0;
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(BREVANDIA_VERSION));
    brevandia::setUpApplication(application);

    // Declared before the context and the program, so these objects are destroyed after both.
    brevandia::QtDialogs dialogs;
    brevandia::Clock clock;
    brevandia::WindowRegistry windows;
    brevandia::ReportDataSource reportData;
    brevandia::AppContext context{brevandia::programFolderFor(application.arguments()), dialogs,
                                  clock, windows, reportData};

    // Runs as the event loop ends, while `windows` and the context are still alive; after main()
    // returns it would be too late.
    QObject::connect(&application, &QApplication::aboutToQuit, [&windows] { windows.closeAll(); });
    brevandia::ProgramStart program(context);
    if (!program.begin())
        return 1;
    return application.exec();
}
