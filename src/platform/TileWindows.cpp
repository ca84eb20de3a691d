#include "platform/TileWindows.h"

#include <QApplication>
#include <QMargins>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brevandia {

namespace {

// Step between cascaded windows: a title bar and a bit.
constexpr int kCascadeStep = 40;

// The window manager's frame around a window: title bar and borders. A window just shown may
// not have its frame yet; another window of the program tells, or a usual title bar does.
QMargins frameAround(const QList<QWidget*>& windows)
{
    QList<QWidget*> candidates = windows;
    candidates << QApplication::activeWindow() << QApplication::topLevelWidgets();
    for (const QWidget* window : candidates)
        if (window && window->isVisible()) {
            const QRect frame = window->frameGeometry();
            const QRect inside = window->geometry();
            if (inside.top() > frame.top())
                return {inside.left() - frame.left(), inside.top() - frame.top(),
                        frame.right() - inside.right(), frame.bottom() - inside.bottom()};
        }
    return {4, 28, 4, 4};
}

} // namespace

void tileSideBySide(const QList<QWidget*>& windows, const std::function<int(int)>& widthForHeight,
                    int preferredWidth)
{
    if (windows.isEmpty())
        return;
    const QScreen* screen =
        windows.first()->screen() ? windows.first()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameAround(windows);
    const int frameWidth = frame.left() + frame.right();
    const int count = int(windows.size());

    int height = area.height() - frame.top() - frame.bottom();
    int width = widthForHeight(height);
    const bool sideBySide = count * (width + frameWidth) <= area.width();
    if (sideBySide) {
        width = qMax(width, qMin(preferredWidth, area.width() / count - frameWidth));
    } else {
        height -= (count - 1) * kCascadeStep;
        width = qMin(widthForHeight(height), area.width() - frameWidth - (count - 1) * kCascadeStep);
    }
    const int left = sideBySide ? area.left() + (area.width() - count * (width + frameWidth)) / 2
                                : area.left();
    for (int i = 0; i < count; ++i) {
        const QPoint corner = sideBySide ? QPoint(left + i * (width + frameWidth), area.top())
                                         : area.topLeft() + QPoint(i, i) * kCascadeStep;
        // The inside of the window, placed so that its frame starts at the corner: a window
        // manager may not have framed a window just shown, and would leave its title off screen.
        windows.at(i)->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()),
                                         QSize(width, height)));
    }
}

} // namespace brevandia
