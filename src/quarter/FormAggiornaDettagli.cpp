// The quarterly window's details window: one, of the selected RIA of the loaded period, open
// at a time; the quarterly window waits while it is open and never outlives it unseen.
#include "quarter/FormAggiorna.h"

#include "platform/Failure.h"
#include "platform/WindowRegistry.h"
#include "ria/FormDettagliRIA.h"
#include "ui_FormAggiorna.h"

#include <QCloseEvent>

namespace brevandia {

namespace {

// Closes the window and deletes it at once, so that nothing finds it half gone; false when it
// stays open.
bool closeNow(QWidget* window)
{
    if (!window)
        return true;
    if (!window->close())
        return false;
    delete window;
    return true;
}

} // namespace

void FormAggiorna::Com_DettagliRIA_Click()
{
    if (!riaAsLoaded_) {
        showOutcome(kChooseRia);
        return;
    }
    guarded([this] {
        // Volunteers are filed under the loaded period: without it their reimbursement
        // would count in no total.
        const PeriodRow period = storedPeriod();
        const qint64 riaId = riaAsLoaded_->id.toLongLong();
        if (details_ && details_->riaId() == riaId) {
            details_->raise();
            details_->activateWindow();
            return;
        }
        // A details window of another RIA, of this window or of one gone, is not this RIA's.
        if (!closeDetails())
            return;
        if (!closeNow(context_.windows.find<FormDettagliRIA>()))
            return;
        const RiaOfPeriod ria{riaId, period.id.toLongLong(), riaAsLoaded_->number,
                              riaAsLoaded_->date};
        context_.windows.showOrRaise<FormDettagliRIA>([this, &ria] {
            auto* details = new FormDettagliRIA(context_, this, ria);
            // Held before this window is disabled and the details window takes the focus: a
            // period box losing it then must find the details window open.
            details_ = details;
            // The totals follow every volunteer written, while the window is open.
            connect(details, &FormDettagliRIA::detailsChanged, this,
                    [this] { guarded([this] { refreshTotals(); }); });
            setEnabled(false);
            details->load();
            return details;
        });
    });
}

bool FormAggiorna::closeDetails()
{
    return closeNow(details_.data());
}

void FormAggiorna::closeEvent(QCloseEvent* event)
{
    if (!closeDetails()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace brevandia
