// Linked into a copy of the program built for the benches (startup_probe) and into nothing
// else: the splash gives way to the menu as soon as the event loop runs, rather than after its
// 2.5 s, and the program quits once the menu is shown and loaded. What start-up costs up to
// the menu is then the whole process's time.
#include "shell/FormCopyraight.h"
#include "shell/FormStart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

class StartupProbe final : public QObject
{
public:
    using QObject::QObject;

private:
    // What the splash's timer does, as soon as load() has armed it (load() may let the event
    // loop run before that).
    static void giveWayOnceArmed(QPointer<brevandia::FormCopyraight> splash)
    {
        QTimer::singleShot(0, qApp, [splash] {
            if (!splash)
                return;
            auto* timer = splash->findChild<QTimer*>(QStringLiteral("Timer1"));
            if (timer && timer->isActive())
                splash->showMainMenu();
            else
                giveWayOnceArmed(splash);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* splash = qobject_cast<brevandia::FormCopyraight*>(watched))
            giveWayOnceArmed(splash);
        else if (qobject_cast<brevandia::FormStart*>(watched))
            // After the menu's load(). Not quit(): it would close the menu, which asks first.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return false;
    }
};

void installProbe()
{
    qApp->installEventFilter(new StartupProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
