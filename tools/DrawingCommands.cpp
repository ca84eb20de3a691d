/*
 * Hands the drawing commands to the separate helper program, so that this one can do without Qt
 * Gui. The helper is looked for in two places, and the first executable file found is run with the
 * arguments unchanged. On Unix it replaces this process; elsewhere it runs as a child whose exit
 * code is passed on.
 */
#include "DrawingCommands.h"

#include "AdminCommands.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace admin {

namespace {

QString helperName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("brevandia-admin-gui.exe");
#else
    return QStringLiteral("brevandia-admin-gui");
#endif
}

// Beside this program (the build, a copied folder), then the package's folder for it.
QStringList helperPlaces()
{
    const QDir here(QCoreApplication::applicationDirPath());
    return {here.filePath(helperName()),
            QDir::cleanPath(here.filePath(QStringLiteral(BREVANDIA_HELPER_FOLDER) +
                                          QLatin1Char('/') + helperName()))};
}

} // namespace

bool isDrawingCommand(const QString& command)
{
    return command == QStringLiteral("statement") || command == QStringLiteral("demo");
}

int runDrawingCommand(const QStringList& args)
{
    // The order matters, since the first match wins, and the message below names both entries by
    // index.
    const QStringList places = helperPlaces();
    QString helper;
    for (const QString& place : places) {
        const QFileInfo file(place);
        if (file.isFile() && file.isExecutable()) {
            helper = file.absoluteFilePath();
            break;
        }
    }
    if (helper.isEmpty()) {
        err() << "Il comando " << args.first() << " è svolto dal programma " << helperName()
              << ", che manca: non è in " << QDir::toNativeSeparators(places[0]) << " né in "
              << QDir::toNativeSeparators(places[1]) << ". Reinstallare Brevandia, o copiare "
              << helperName() << " accanto a brevandia-admin." << Qt::endl;
        return 1;
    }
#ifdef Q_OS_UNIX
    // The same process goes on as the helper: its output, exit code and signals are this
    // command's own.
    std::vector<QByteArray> encoded{QFile::encodeName(helper)};
    // `args` still begins with the command, which becomes the helper's first argument after its
    // own path.
    for (const QString& arg : args)
        encoded.push_back(arg.toLocal8Bit());
    // Gathered only once `encoded` is complete: the pointers lead into its arrays, which must stay
    // alive and unchanged until execv().
    std::vector<char*> argv;
    for (QByteArray& arg : encoded)
        argv.push_back(arg.data());
    // execv() finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    // Reached only when execv() fails, because on success it does not return.
    err() << "Impossibile avviare " << QDir::toNativeSeparators(helper) << ": "
          << brevandia::italianSystemError(errno) << "." << Qt::endl;
    return 1;
#else
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.setInputChannelMode(QProcess::ForwardedInputChannel);
    child.start(helper, args);
    // -1 waits without a time limit, as drawing may take long. A helper that could not start also
    // makes waitForFinished() return false, so it ends in this same message.
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) {
        err() << "Il programma " << QDir::toNativeSeparators(helper)
              << " si è interrotto: " << child.errorString() << Qt::endl;
        return 1;
    }
    return child.exitCode();
#endif
}

} // namespace admin
