#include "shell/FormCopyraight.h"

#include "shell/FormStart.h"
#include "platform/LoadLogo.h"
#include "config/OpenRegisterConnection.h"
#include "data/ReportDataSource.h"
#include "platform/BusyCursor.h"
#include "platform/CentreOnScreen.h"
#include "platform/Dialogs.h"
#include "platform/Failure.h"
#include "ui_FormCopyraight.h"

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
    try {
        BusyCursor busy; // opening waits for a register that another program holds
        connection_ = OpenRegisterConnection(context_.programFolder, settings_);
        context_.reportData.open(settings_.registerAddress(context_.programFolder));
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
    menu->load();
    close();
}

} // namespace brevandia
