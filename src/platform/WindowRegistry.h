#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace brevandia {

// Shows a modeless window, or brings it to the front when it is already open, so that each
// kind of window is loaded once at a time. Windows delete themselves on close.
class WindowRegistry
{
public:
    // Returns the window, created by `create` only when none of that key is open.
    QWidget* showOrRaise(const QString& key, const std::function<QWidget*()>& create);

    // The open window of that key, or null.
    QWidget* find(const QString& key) const;

    template <class Window> Window* find() const
    {
        return qobject_cast<Window*>(find(Window::staticMetaObject.className()));
    }

    template <class Window> Window* showOrRaise(const std::function<Window*()>& create)
    {
        return static_cast<Window*>(
            showOrRaise(Window::staticMetaObject.className(), [&] { return create(); }));
    }

    void closeAll();

    // Closes the open windows one by one; false as soon as one stays open (its user chose to
    // keep it), the rest left as they are.
    bool closeAllOrStop();

    // Closes every open window but those of the `keep` keys.
    void closeAllExcept(const QStringList& keep);

private:
    QHash<QString, QPointer<QWidget>> open_;
};

} // namespace brevandia
