#include "shell/FormCopyraight.h"

#include "shell/FormStart.h"
#include "platform/LoadLogo.h"
#include "config/OpenRegisterConnection.h"
#include "data/engine/RegisterFile.h"
#include "data/engine/RegisterWait.h"
#include "data/readers/ReportDataSource.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "ui_FormCopyraight.h"

#include <QProgressDialog>

#include <optional>

namespace brevandia {

FormCopyraight::FormCopyraight(AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), context_(context),
      ui_(std::make_unique<Ui::FormCopyraight>()), Timer1_(new QTimer(this))
{
    ui_->setupUi(this);
    centreOnScreen(*this);
    setAttribute(Qt::WA_DeleteOnClose);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setSingleShot(true);
    connect(Timer1_, &QTimer::timeout, this, &FormCopyraight::showMainMenu);
}

FormCopyraight::~FormCopyraight() = default;

void FormCopyraight::load()
{
    if (registerBusy())
        waitWhileBusy();
    else
        openRegister();
}

bool FormCopyraight::registerBusy() const
{
    try {
        const ConnectionSettings settings = ConnectionSettings::read(context_.programFolder);
        return !settings.isServer() && registerIsBusy(settings.databasePath(context_.programFolder));
    } catch (const Failure&) {
        return false; // the opening says what is wrong with agg.ini
    }
}

void FormCopyraight::waitWhileBusy()
{
    // The wait used to be SQLite's, with no window at all: the user saw nothing for a minute.
    auto* box = new QProgressDialog(
        QStringLiteral("Il registro è in uso da parte di un altro programma (per esempio una "
                       "copia o un ripristino in corso).\nBrevandia si apre appena il registro "
                       "è libero."),
        QStringLiteral("Annulla"), 0, 0, this);
    box->setObjectName(QStringLiteral("Attesa_Registro"));
    box->setWindowTitle(QStringLiteral("Registro occupato"));
    box->setWindowModality(Qt::WindowModal);
    box->setMinimumDuration(0);
    box->setAutoClose(false);
    box->setAutoReset(false);
    auto* poll = new QTimer(box);
    poll->setObjectName(QStringLiteral("Attesa_Controllo"));
    connect(poll, &QTimer::timeout, this, [this, box, poll] {
        if (registerBusy())
            return;
        poll->stop();
        box->deleteLater();
        openRegister();
    });
    // Annulla and Esc alike: a box hidden by Esc would leave the wait going on unseen.
    const auto giveUp = [this, box, poll] {
        if (!poll->isActive())
            return;
        poll->stop();
        box->deleteLater();
        emit abandoned();
        close();
    };
    connect(box, &QProgressDialog::canceled, this, giveUp);
    connect(box, &QDialog::rejected, this, giveUp);
    box->show();
    poll->start(kBusyPollMilliseconds);
}

void FormCopyraight::openRegister()
{
    try {
        // A register taken again since registerBusy() is still waited for, under the busy
        // pointer from the moment the wait begins.
        std::optional<BusyCursor> busy;
        const RegisterWaitNotice waiting([&busy] {
            if (!busy)
                busy.emplace();
        });
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        context_.reportData.openBeside(*connection_);
        loadLogo(*ui_->Image1, settings_.logoPath(context_.programFolder));
    } catch (const Failure& failure) {
        // The main menu reports the same trouble and still lets the user leave.
        context_.dialogs.failure(failure.description());
    }
    Timer1_->start(kShowMilliseconds);
}

void FormCopyraight::showMainMenu()
{
    Timer1_->stop();
    auto* menu = new FormStart(context_);
    emit menuOpened(menu);
    menu->show();
    // The register the splash has just opened and checked serves the menu: opened again, it
    // would be read and checked a second time on the way to the menu.
    menu->load(std::move(connection_), settings_);
    close();
}

} // namespace brevandia
