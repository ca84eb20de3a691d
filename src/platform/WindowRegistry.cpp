/*
 * Keeps at most one entry per key and decides when a window is reused, replaced or closed. Entries
 * are QPointers, so a deleted window reads as null. showOrRaise trusts find, which passes over
 * hidden windows, so a new window takes over the entry of one still awaiting deletion.
 */
#include "platform/WindowRegistry.h"

namespace brevandia {

QWidget* WindowRegistry::showOrRaise(const QString& key, const std::function<QWidget*()>& create)
{
    QWidget* window = find(key);
    if (!window) {
        window = create();
        window->setAttribute(Qt::WA_DeleteOnClose);
        open_.insert(key, window);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QWidget* WindowRegistry::find(const QString& key) const
{
    // A closed window waits for its deletion hidden: it is gone for whoever asks.
    const QPointer<QWidget> window = open_.value(key);
    return window && window->isVisible() ? window.data() : nullptr;
}

void WindowRegistry::closeAll()
{
    for (const QPointer<QWidget>& window : std::as_const(open_))
        if (window)
            window->close();
    open_.clear();
}

bool WindowRegistry::closeAllOrStop()
{
    // The keys are copied because the loop removes entries. An entry goes only after its window
    // has closed, so one that refuses stays registered.
    const QStringList keys = open_.keys();
    for (const QString& key : keys) {
        const QPointer<QWidget> window = open_.value(key);
        if (window && window->isVisible() && !window->close())
            return false;
        open_.remove(key);
    }
    return true;
}

void WindowRegistry::closeAllExcept(const QStringList& keep)
{
    const QStringList keys = open_.keys();
    for (const QString& key : keys) {
        if (keep.contains(key))
            continue;
        if (const QPointer<QWidget> window = open_.take(key))
            window->close();
    }
}

} // namespace brevandia
