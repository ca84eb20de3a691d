#include "platform/PlaceBeside.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace brevandia {

namespace {

// A window not shown yet has no frame: take the anchor's title bar and borders as its own.
QSize frameSizeOf(const QWidget& window, const QWidget& anchor)
{
    const QSize decoration = anchor.frameGeometry().size() - anchor.geometry().size();
    return window.isVisible() ? window.frameGeometry().size() : window.size() + decoration;
}

// The free place nearest to where the window stands now, in the area, not over `taken`.
std::optional<QPoint> freePlace(const QRect& area, const QRect& taken, QSize size,
                                QPoint current)
{
    const int gap = 4;
    const QPoint candidates[] = {
        {taken.right() + 1 + gap, current.y()},       // right of the anchor
        {taken.left() - gap - size.width(), current.y()}, // left of it
        {current.x(), taken.bottom() + 1 + gap},      // below
        {current.x(), taken.top() - gap - size.height()}, // above
    };
    std::optional<QPoint> best;
    int bestDistance = 0;
    for (QPoint place : candidates) {
        // Slide along the side into the screen, then check the side still holds.
        place.setX(qBound(area.left(), place.x(), area.right() + 1 - size.width()));
        place.setY(qBound(area.top(), place.y(), area.bottom() + 1 - size.height()));
        const QRect box(place, size);
        if (!area.contains(box) || box.intersects(taken))
            continue;
        const int distance = (place - current).manhattanLength();
        if (!best || distance < bestDistance) {
            best = place;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

void placeBeside(QWidget& window, QWidget& anchor)
{
    const QScreen* screen = anchor.screen() ? anchor.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = frameSizeOf(window, anchor);
    const QPoint current = window.pos();
    if (auto place = freePlace(area, anchor.frameGeometry(), size, current)) {
        window.move(*place);
        return;
    }
    anchor.move(area.topLeft());
    if (auto place = freePlace(area, QRect(area.topLeft(), anchor.frameGeometry().size()), size,
                               current)) {
        window.move(*place);
        return;
    }
    window.move(area.right() + 1 - size.width(), area.bottom() + 1 - size.height());
    anchor.raise();
}

} // namespace brevandia
