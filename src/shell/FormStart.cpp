/*
 * Runs the main menu, which holds the register connection while the program is in use and opens
 * the other windows through the shared window registry. load() takes over the connection the
 * splash opened, or opens one itself when it gets none. Leaving goes through closeEvent() in the
 * end, whether by the exit button, the window manager or a change of register. The exiting_ flag
 * tells it that the decision is already made, so the user is not asked twice and a change of
 * register does not end the program.
 */
#include "shell/FormStart.h"

#include "shell/BackupFlow.h"
#include "platform/LoadLogo.h"
#include "config/OpenRegisterConnection.h"
#include "data/readers/ReportDataSource.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "platform/PlaceBeside.h"
#include "platform/Resources.h"
#include "platform/SvgIcon.h"
#include "platform/WindowRegistry.h"
#include "quarter/FormAggiorna.h"
#include "registry/FormAssociazioni.h"
#include "shell/FormConfigurazione.h"
#include "shell/FormInformazioni.h"
#include "shell/FormPrimoAvvio.h"
#include "shell/RegisterChange.h"
#include "ui_FormStart.h"
#include "volunteers/FormVolontari.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace brevandia {

// The window flags give a title bar without a close button, which leaves Cmd_Exit as the visible
// way out. The GUI resources are registered before the Ui object is made, since the icons set
// below come from them.
FormStart::FormStart(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context), ui_((initGuiResources(), std::make_unique<Ui::FormStart>()))
{
    ui_->setupUi(this);
    // The buttons' pictures are set here, not in the form: read once, when first drawn.
    const std::pair<QToolButton*, const char*> pictures[] = {
        {ui_->Cmd_Associazioni, "associazioni"}, {ui_->Cmd_Aggiornamenti, "aggiornamenti"},
        {ui_->Cmd_Volontari, "volontari"},       {ui_->Cmd_Backup, "backup"},
        {ui_->Cmd_Exit, "esci"}};
    for (const auto& [button, name] : pictures)
        button->setIcon(svgIcon(QStringLiteral(":/brevandia/icons/%1.svg").arg(QLatin1String(name))));
    centreOnScreen(*this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui_->Cmd_Associazioni, &QToolButton::clicked, this,
            &FormStart::Cmd_Associazioni_Click);
    connect(ui_->Cmd_Aggiornamenti, &QToolButton::clicked, this,
            &FormStart::Cmd_Aggiornamenti_Click);
    connect(ui_->Cmd_Volontari, &QToolButton::clicked, this, &FormStart::Cmd_Volontari_Click);
    connect(ui_->Cmd_Backup, &QToolButton::clicked, this, &FormStart::Cmd_Backup_Click);
    connect(ui_->Cmd_Exit, &QToolButton::clicked, this, &FormStart::Cmd_Exit_Click);
    connect(ui_->Cmd_Registro, &QPushButton::clicked, this, &FormStart::Cmd_Registro_Click);
    connect(ui_->Cmd_Informazioni, &QPushButton::clicked, this,
            &FormStart::Cmd_Informazioni_Click);
}

FormStart::~FormStart() = default;

// Sets text and style in both branches, so the yellow of the demo register cannot stay behind on
// an ordinary one. The tooltip carries the longer description, the label just the name.
void FormStart::showRegisterInUse()
{
    const RegisterInUse inUse = registerInUse(context_.programFolder);
    ui_->Label_Registro->setToolTip(QStringLiteral("Registro in uso: %1").arg(inUse.text()));
    if (inUse.demo) {
        ui_->Label_Registro->setText(QStringLiteral("REGISTRO DIMOSTRATIVO\ndati di prova"));
        ui_->Label_Registro->setStyleSheet(QStringLiteral(
            "QLabel { background-color: rgb(255, 220, 0); color: black; font-weight: bold; "
            "padding-left: 4px; }"));
    } else {
        ui_->Label_Registro->setText(QStringLiteral("Registro: %1").arg(inUse.name));
        ui_->Label_Registro->setStyleSheet(QString());
    }
}

// A null connection makes the other load() open the register itself; the empty settings passed
// here are ignored.
void FormStart::load()
{
    load(nullptr, {});
}

void FormStart::load(std::unique_ptr<RegisterConnection> opened, const ConnectionSettings& settings)
{
    // Done before the opening is tried, so the label names the register even when it cannot be
    // opened.
    showRegisterInUse();
    try {
        // The splash passes null when its own opening failed. The menu then tries again, and a
        // second failure is reported below while the menu stays open with connection_ null.
        if (opened) {
            connection_ = std::move(opened);
            settings_ = settings;
        } else {
            BusyCursor busy; // opening waits for a register that another program holds
            connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        }
        // Usually open already, since the splash does it. It is still closed when the splash
        // opened the register but failed at this step, or when the menu opened the register
        // itself.
        if (!context_.reportData.isOpen())
            context_.reportData.openBeside(*connection_);
        loadLogo(*ui_->Image1, settings_.logoPath(context_.programFolder));
    } catch (const Failure& failure) {
        context_.dialogs.failure(failure.description());
    }
}

void FormStart::Cmd_Associazioni_Click()
{
    // The function builds, places and loads the window but does not show it; that is left to
    // showOrRaise(). The other windows are opened the same way.
    context_.windows.showOrRaise<FormAssociazioni>([this] {
        auto* window = new FormAssociazioni(context_);
        // The association window only asks for the program settings. The menu opens them, so that
        // picturesChanged reaches reloadLogos() and both windows showing the logo are refreshed.
        connect(window, &FormAssociazioni::programSettingsRequested, this, [this] {
            context_.windows.showOrRaise<FormConfigurazione>([this] {
                auto* settings = new FormConfigurazione(context_);
                connect(settings, &FormConfigurazione::picturesChanged, this,
                        &FormStart::reloadLogos);
                settings->load();
                return settings;
            });
        });
        placeBeside(*window, *this);
        window->load();
        return window;
    });
}

// Reads agg.ini again, because settings_ still holds the values from load() and a new logo may
// have been chosen since. The association window is refreshed only if it is open.
void FormStart::reloadLogos()
{
    loadLogo(*ui_->Image1, ConnectionSettings::read(context_.programFolder)
                               .logoPath(context_.programFolder));
    if (auto* association = context_.windows.find<FormAssociazioni>())
        association->reloadLogo();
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

void FormStart::Cmd_Volontari_Click()
{
    context_.windows.showOrRaise<FormVolontari>([this] {
        auto* window = new FormVolontari(context_);
        placeBeside(*window, *this);
        window->load();
        return window;
    });
}

void FormStart::Cmd_Backup_Click()
{
    runBackupFromMenu(context_, settings_);
}

void FormStart::Cmd_Registro_Click()
{
    // The windows of the register in use close first (each asks about unsaved typing); the
    // register changes only when all of them did.
    if (!context_.windows.closeAllOrStop())
        return;
    // Has no parent and deletes itself on close. If the user closes it without choosing, ready()
    // never comes and the menu stays on the old register.
    auto* choice = new FormPrimoAvvio(context_, FormPrimoAvvio::Purpose::ChangeRegister);
    choice->setWindowModality(Qt::ApplicationModal);
    connect(choice, &FormPrimoAvvio::ready, this, [this] {
        // Set before close() so that closeEvent() accepts without a question and without
        // endProgram(), which would quit. registerChanged comes first, so its receiver can show
        // the splash while the menu is still open.
        exiting_ = true;
        emit registerChanged();
        close();
    });
    choice->show();
}

void FormStart::Cmd_Informazioni_Click()
{
    // Neither placed beside the menu nor loaded, as its constructor does all the work.
    context_.windows.showOrRaise<FormInformazioni>(
        [this] { return new FormInformazioni(context_); });
}

bool FormStart::confirmExit()
{
    return context_.dialogs.confirm(QStringLiteral("Sicuro di voler uscire dal programma? "));
}

// The flag is set first, so a close that reaches the menu during the remaining steps is accepted
// at once. The other windows close before exitConfirmed, as that signal promises.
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
    // endProgram() has set exiting_, so the close() that follows passes through closeEvent()
    // without a second question.
    endProgram();
    close();
}

void FormStart::closeEvent(QCloseEvent* event)
{
    // The window manager's close (Alt+F4, a desktop logout) asks what the exit button asks,
    // rather than being refused without a word.
    if (exiting_ || confirmExit()) {
        // Still false only when the close came from outside and the user has just confirmed it;
        // the exit button and the change of register have already done their part.
        if (!exiting_)
            endProgram();
        event->accept();
    } else {
        // The user said no: the menu and the windows it opened stay as they are.
        event->ignore();
    }
}

} // namespace brevandia
