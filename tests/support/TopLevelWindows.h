#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace brevandia::test {

// Deletes every top-level window a test left open. A window takes its own top-level helpers
// (a combo box's popup) with it, so each is looked at only while it still exists.
inline void deleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows << widget;
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

} // namespace brevandia::test
