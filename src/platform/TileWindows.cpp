#include "platform/TileWindows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brevandia {

namespace {

// Step between cascaded windows: a title bar and a bit.
constexpr int kCascadeStep = 40;

// The window manager's frame around a window: title bar and borders. A window just shown may
// not have its frame yet; another window of the program tells, or a usual title bar does.
QSize frameAround(const QList<QWidget*>& windows)
{
    QList<QWidget*> candidates = windows;
    candidates << QApplication::activeWindow() << QApplication::topLevelWidgets();
    for (const QWidget* window : candidates)
        if (window && window->isVisible()) {
            const QSize frame = window->frameGeometry().size() - window->geometry().size();
            if (frame.height() > 0)
                return frame;
        }
    return {8, 32};
}

} // namespace

void tileSideBySide(const QList<QWidget*>& windows, const std::function<int(int)>& widthForHeight)
{
    if (windows.isEmpty())
        return;
    const QScreen* screen =
        windows.first()->screen() ? windows.first()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = frameAround(windows);
    const int count = int(windows.size());

    int height = area.height() - frame.height();
    int width = widthForHeight(height);
    const bool sideBySide = count * (width + frame.width()) <= area.width();
    if (!sideBySide) {
        height -= (count - 1) * kCascadeStep;
        width = qMin(widthForHeight(height), area.width() - frame.width() - (count - 1) * kCascadeStep);
    }
    const int left = sideBySide ? area.left() + (area.width() - count * (width + frame.width())) / 2
                                : area.left();
    for (int i = 0; i < count; ++i) {
        QWidget* window = windows.at(i);
        window->resize(width, height);
        window->move(sideBySide ? QPoint(left + i * (width + frame.width()), area.top())
                                : area.topLeft() + QPoint(i, i) * kCascadeStep);
    }
}

} // namespace brevandia
