#include "platform/CentreOnScreen.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace brevandia {

namespace {

// A usual desktop's title bar and borders. A window not shown yet has no frame, and the window
// manager adds one around the place given: without room for it the window ends under a panel.
constexpr QMargins kUsualFrame{4, 28, 4, 4};

QMargins frameAround(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    const QMargins known(inside.left() - frame.left(), inside.top() - frame.top(),
                         frame.right() - inside.right(), frame.bottom() - inside.bottom());
    return known.top() >= kUsualFrame.top() ? known : kUsualFrame;
}

} // namespace

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameAround(window);
    QRect box(QPoint(), window.size().grownBy(frame));
    box.moveCenter(area.center());
    // A window taller or wider than the area keeps its title bar and left side in it.
    box.moveTop(qMax(area.top(), qMin(box.top(), area.bottom() + 1 - box.height())));
    box.moveLeft(qMax(area.left(), qMin(box.left(), area.right() + 1 - box.width())));
    // A top-level window's position is that of its frame.
    window.move(box.topLeft());
}

} // namespace brevandia
