// brevandia-admin: the register's maintenance from the command line.
#include "app/DemoFolder.h"
#include "data/RegisterFile.h"
#include "platform/Failure.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

const char* const kUsage =
    "Uso:\n"
    "  brevandia-admin create PERCORSO       crea un registro nuovo e vuoto\n"
    "  brevandia-admin demo CARTELLA         crea una cartella del programma dimostrativa\n";

int create(const QStringList& args)
{
    if (args.size() != 1)
        return 2;
    brevandia::createRegister(args[0]);
    out() << "Registro creato: " << args[0] << Qt::endl;
    return 0;
}

int demo(const QStringList& args)
{
    if (args.size() != 1)
        return 2;
    brevandia::writeDemoFolder(args[0]);
    out() << "Cartella dimostrativa creata: " << args[0] << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Pictures and PDF pages need a GUI application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();

    const QHash<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("create"), create},
        {QStringLiteral("demo"), demo},
    };
    const auto found = commands.find(command);
    if (found == commands.end()) {
        err() << kUsage;
        return 2;
    }
    try {
        const int result = found.value()(args);
        if (result == 2)
            err() << kUsage;
        return result;
    } catch (const brevandia::Failure& failure) {
        err() << failure.description() << Qt::endl;
        return 1;
    }
}
