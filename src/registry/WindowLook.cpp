/*
 * Gives a list of widgets one typeface and size, and centres a window on the primary screen.
 */
#include "registry/WindowLook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brevandia {

void useBoxFont(const QList<QWidget*>& boxes)
{
    for (QWidget* box : boxes) {
        // Starting from the box's own font keeps its weight and slant.
        QFont font = box->font();
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSizeF(11.25);
        box->setFont(font);
    }
}

void centreOnScreen(QWidget& window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace brevandia
