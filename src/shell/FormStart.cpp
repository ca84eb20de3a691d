#include "shell/FormStart.h"

#include "shell/BackupFlow.h"
#include "platform/LoadLogo.h"
#include "config/OpenRegisterConnection.h"
#include "data/ReportDataSource.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/PlaceBeside.h"
#include "platform/Resources.h"
#include "platform/WindowRegistry.h"
#include "quarter/FormAggiorna.h"
#include "registry/FormAssociazioni.h"
#include "shell/FormConfigurazione.h"
#include "ui_FormStart.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace brevandia {

FormStart::FormStart(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context), ui_((initGuiResources(), std::make_unique<Ui::FormStart>()))
{
    ui_->setupUi(this);
    centreOnScreen(*this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui_->Cmd_Associazioni, &QToolButton::clicked, this,
            &FormStart::Cmd_Associazioni_Click);
    connect(ui_->Cmd_Aggiornamenti, &QToolButton::clicked, this,
            &FormStart::Cmd_Aggiornamenti_Click);
    connect(ui_->Cmd_Backup, &QToolButton::clicked, this, &FormStart::Cmd_Backup_Click);
    connect(ui_->Cmd_Exit, &QToolButton::clicked, this, &FormStart::Cmd_Exit_Click);
}

FormStart::~FormStart() = default;

void FormStart::load()
{
    try {
        BusyCursor busy; // opening waits for a register that another program holds
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        if (!context_.reportData.isOpen())
            context_.reportData.open(settings_.registerAddress(context_.programFolder));
        loadLogo(*ui_->Image1, settings_.logoPath(context_.programFolder));
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormStart::Cmd_Associazioni_Click()
{
    context_.windows.showOrRaise<FormAssociazioni>([this] {
        auto* window = new FormAssociazioni(context_);
        connect(window, &FormAssociazioni::programSettingsRequested, this, [this] {
            context_.windows.showOrRaise<FormConfigurazione>([this] {
                auto* settings = new FormConfigurazione(context_);
                settings->load();
                return settings;
            });
        });
        placeBeside(*window, *this);
        window->load();
        return window;
    });
}

void FormStart::Cmd_Aggiornamenti_Click()
{
    context_.windows.showOrRaise<FormAggiorna>([this] {
        auto* window = new FormAggiorna(context_);
        placeBeside(*window, *this);
        window->load();
        return window;
    });
}

void FormStart::Cmd_Backup_Click()
{
    runBackupFromMenu(context_, settings_);
}

bool FormStart::confirmExit()
{
    return context_.dialogs.confirm(QStringLiteral("Sicuro di voler uscire dal programma? "));
}

void FormStart::endProgram()
{
    exiting_ = true;
    context_.windows.closeAll();
    emit exitConfirmed();
    QCoreApplication::quit();
}

void FormStart::Cmd_Exit_Click()
{
    if (!confirmExit())
        return;
    endProgram();
    close();
}

void FormStart::closeEvent(QCloseEvent* event)
{
    // The window manager's close (Alt+F4, a desktop logout) asks what the exit button asks,
    // rather than being refused without a word.
    if (exiting_ || confirmExit()) {
        if (!exiting_)
            endProgram();
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace brevandia
