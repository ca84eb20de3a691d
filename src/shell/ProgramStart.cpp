#include "shell/ProgramStart.h"

#include "config/ConnectionSettings.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/RegisterLock.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "shell/FormCopyraight.h"
#include "shell/FormPrimoAvvio.h"
#include "shell/FormStart.h"
#include "shell/RunningProgram.h"

#include <QApplication>

#include <QDir>
#include <QFileInfo>

namespace brevandia {

ProgramStart::ProgramStart(AppContext& context) : context_(context) {}

ProgramStart::~ProgramStart() = default;

bool ProgramStart::begin()
{
    if (QFileInfo::exists(configurationPath(context_.programFolder)))
        return start();
    QDir().mkpath(context_.programFolder);
    auto* firstRun = new FormPrimoAvvio(context_);
    connect(firstRun, &FormPrimoAvvio::ready, this, [this] {
        if (!start())
            QCoreApplication::exit(1);
    });
    // Closed without a choice: nothing to start.
    connect(firstRun, &QObject::destroyed, this, [this] {
        if (!QFileInfo::exists(configurationPath(context_.programFolder)))
            QCoreApplication::exit(0);
    });
    firstRun->show();
    return true;
}

bool ProgramStart::takeRegister()
{
    const auto settings = ConnectionSettings::read(context_.programFolder);
    // A register on a server is shared by design: the server keeps the writers apart.
    if (settings.isServer())
        return true;
    const QString path = settings.databasePath(context_.programFolder);
    if (!QFileInfo(path).isFile())
        return true; // the windows say what is missing
    try {
        lock_ = RegisterLock::take(path);
        removeStaleSuperJournals(path); // left by a restore that was cut off
        beacon_ = std::make_unique<RunningProgram>(path);
        connect(beacon_.get(), &RunningProgram::showRequested, this, &ProgramStart::showWindows);
        return true;
    } catch (const HeldOnThisComputer& failure) {
        if (RunningProgram::askToShow(path))
            context_.dialogs.information(QStringLiteral(
                "Brevandia è già aperto su questo computer: la sua finestra è ora in primo piano."));
        else
            context_.dialogs.failure(failure.description());
        return false;
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
        return false;
    }
}

bool ProgramStart::start()
{
    if (!takeRegister())
        return false;
    auto* splash = new FormCopyraight(context_);
    connect(splash, &FormCopyraight::abandoned, this, [] { QCoreApplication::exit(0); });
    connect(splash, &FormCopyraight::menuOpened, this, [this](FormStart* menu) {
        connect(menu, &FormStart::registerChanged, this, &ProgramStart::restartOnNewRegister);
    });
    splash->show();
    splash->load();
    return true;
}

void ProgramStart::showWindows()
{
    // The window the user last worked in, or the menu.
    QWidget* window = QApplication::activeWindow();
    if (!window)
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && qobject_cast<FormStart*>(widget))
                window = widget;
    if (!window)
        return;
    window->showNormal();
    window->raise();
    window->activateWindow();
}

void ProgramStart::restartOnNewRegister()
{
    beacon_.reset();
    lock_.reset();
    // The splash shows before the menu and the choice window close, so the program never
    // runs out of windows on the way.
    if (!start())
        QCoreApplication::exit(1);
}

} // namespace brevandia
