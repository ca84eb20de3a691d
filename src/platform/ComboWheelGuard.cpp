#include "platform/ComboWheelGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

namespace brevandia {

namespace {

// The combo box itself, or the one whose typing line received the event.
QComboBox* comboOf(QObject* watched)
{
    if (auto* combo = qobject_cast<QComboBox*>(watched))
        return combo;
    return watched ? qobject_cast<QComboBox*>(watched->parent()) : nullptr;
}

} // namespace

void ComboWheelGuard::installOn(QCoreApplication& application)
{
    application.installEventFilter(new ComboWheelGuard(&application));
}

bool ComboWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        // Qt's combo boxes take the focus from the wheel itself, which would defeat the check
        // below; a click or Tab still gives it.
        if (auto* combo = qobject_cast<QComboBox*>(watched);
            combo && combo->focusPolicy() == Qt::WheelFocus)
            combo->setFocusPolicy(Qt::StrongFocus);
    } else if (event->type() == QEvent::Wheel) {
        QComboBox* combo = comboOf(watched);
        if (combo && !combo->hasFocus() && !combo->view()->isVisible()) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brevandia
