/*
 * Shows the program's main menu window and starts the other parts from its buttons. load fills
 * settings_ and opens the register, and the backup button later hands those same settings on.
 * Windows opened from here go through the shared registry in the context. The window refuses to
 * close until the exit button has been confirmed, which sets exiting_.
 */
#include "app/FormStart.h"

#include "app/BackupFlow.h"
#include "app/LoadLogo.h"
#include "app/OpenRegisterConnection.h"
#include "data/ReportDataSource.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/Resources.h"
#include "platform/WindowRegistry.h"
#include "quarter/FormAggiorna.h"
#include "registry/FormAssociazioni.h"
#include "ui_FormStart.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace brevandia {

FormStart::FormStart(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context), ui_((initGuiResources(), std::make_unique<Ui::FormStart>()))
{
    // The comma expression in the initialiser runs initGuiResources before the Ui object is made,
    // so the resources are registered by the time setupUi builds the widgets.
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
        // This must come first, since it fills settings_, from which the two paths below are
        // taken. A Failure in one step skips the rest and is shown as a message, so load itself
        // still returns normally.
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        if (!context_.reportData.isOpen())
            context_.reportData.open(settings_.databasePath(context_.programFolder));
        loadLogo(*ui_->Image1, settings_.logoPath(context_.programFolder));
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormStart::Cmd_Associazioni_Click()
{
    context_.windows.showOrRaise<FormAssociazioni>([this] {
        auto* window = new FormAssociazioni(context_);
        window->load();
        return window;
    });
}

void FormStart::Cmd_Aggiornamenti_Click()
{
    context_.windows.showOrRaise<FormAggiorna>([this] {
        auto* window = new FormAggiorna(context_);
        window->load();
        return window;
    });
}

void FormStart::Cmd_Backup_Click()
{
    runBackupFromMenu(context_, settings_);
}

void FormStart::Cmd_Exit_Click()
{
    if (!context_.dialogs.confirm(QStringLiteral("Sicuro di voler uscire dal programma? ")))
        return;
    // Must be set before close(), or closeEvent would ignore the request.
    exiting_ = true;
    context_.windows.closeAll();
    close();
    emit exitConfirmed();
    QCoreApplication::quit();
}

// An ignored event cancels the close, so WA_DeleteOnClose doesn't delete the window either.
void FormStart::closeEvent(QCloseEvent* event)
{
    // No close box: the program ends only through the exit button.
    if (exiting_)
        event->accept();
    else
        event->ignore();
}

} // namespace brevandia
