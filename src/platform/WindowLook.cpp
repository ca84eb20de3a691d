/*
 * Gives edit boxes one family and size, starting from each box's own font so weight and style
 * survive.
 */
#include "platform/WindowLook.h"

#include <QWidget>

namespace brevandia {

void useBoxFont(const QList<QWidget*>& boxes)
{
    for (QWidget* box : boxes) {
        QFont font = box->font();
        font.setFamily(QStringLiteral("Arial"));
        font.setPointSizeF(11.25);
        box->setFont(font);
    }
}

} // namespace brevandia
