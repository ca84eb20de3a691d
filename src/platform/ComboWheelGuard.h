#pragma once

#include <QCoreApplication>
#include <QObject>

namespace brevandia {

// Keeps the mouse wheel from changing a closed combo box the user is not working in: turned
// over a form, the wheel would otherwise pick another entry (and what the pick fills in)
// without a click. A combo box takes the wheel only once it has the focus.
class ComboWheelGuard final : public QObject
{
public:
    using QObject::QObject;

    // One guard for every widget of the application, owned by it.
    static void installOn(QCoreApplication& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace brevandia
