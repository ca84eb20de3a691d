#include "report/ReportPainter.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

namespace brevandia::report {

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPoint = 20;
// A thin solid line: one screen pixel at 96 dpi.
constexpr int kLineTwips = 15;
// Text in a bordered box keeps this far from its sides, and half as far from its top, so
// that it never touches the border.
constexpr int kBorderPadding = 30;
// A one-line text wider than its box is condensed down to this stretch (per cent) rather
// than cut at the box's edge, which would drop its last letters.
constexpr int kNarrowestStretch = 85;

QFont labelFont(const ReportLayout& layout, const ReportControl& label)
{
    QFont font(layout.fontFamily);
    // Pixel sizes follow the painter's twips window; point sizes would not.
    const double points = label.fontPoints > 0 ? label.fontPoints : layout.fontPoints;
    font.setPixelSize(qRound(points * kTwipsPerPoint));
    font.setBold(label.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

Qt::Alignment horizontal(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Centre:
        return Qt::AlignHCenter;
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

QPen thinPen()
{
    QPen pen(Qt::black);
    pen.setWidth(kLineTwips);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintLabel(QPainter& painter, const ReportLayout& layout, const ReportControl& label,
                const QRect& box)
{
    if (label.border) {
        painter.setPen(thinPen());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    if (label.caption.isEmpty())
        return;
    QFont font = labelFont(layout, label);
    const QFontMetrics metrics(font);
    // A box that holds a single line shows the text on one line; a taller one wraps it.
    const bool wraps = box.height() >= 2 * metrics.height();
    QRect textBox = label.border ? box.adjusted(kBorderPadding, kBorderPadding / 2,
                                                -kBorderPadding, 0)
                                 : box;
    // A line that only fits without the padding (a tax code in its box) gives it up.
    if (!wraps && metrics.horizontalAdvance(label.caption) > textBox.width()) {
        textBox.setLeft(box.left());
        textBox.setRight(box.right());
    }
    // Arial runs a few points past some designed boxes; the whole line prints inside its box.
    if (!wraps) {
        const int advance = metrics.horizontalAdvance(label.caption);
        if (advance > textBox.width())
            font.setStretch(
                qMax(kNarrowestStretch, int(100.0 * textBox.width() / advance)));
    }
    painter.save();
    if (label.border)
        painter.setClipRect(box); // the text stays inside the box it is printed in
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(textBox,
                     int(horizontal(label.alignment) | Qt::AlignTop |
                         (wraps ? Qt::TextWordWrap : Qt::TextSingleLine)),
                     label.caption);
    painter.restore();
}

QRectF pictureBox(const ReportControl& image, const QRect& box)
{
    const QSizeF own = image.picture.dotsPerMeterX() > 0
                           ? QSizeF(image.picture.width() * kTwipsPerInch * 39.37 /
                                        image.picture.dotsPerMeterX(),
                                    image.picture.height() * kTwipsPerInch * 39.37 /
                                        image.picture.dotsPerMeterY())
                           : QSizeF(image.picture.size() * (kTwipsPerInch / 96));
    QSizeF size = own;
    if (image.sizeMode == SizeMode::Stretch)
        return box;
    if (image.sizeMode == SizeMode::Zoom)
        size = own.scaled(box.size(), Qt::KeepAspectRatio);
    QRectF placed(QPointF(), size);
    const Qt::Alignment align = image.pictureAlignment;
    placed.moveLeft(align & Qt::AlignRight     ? box.right() + 1 - size.width()
                    : align & Qt::AlignHCenter ? box.left() + (box.width() - size.width()) / 2
                                               : box.left());
    placed.moveTop(align & Qt::AlignBottom    ? box.bottom() + 1 - size.height()
                   : align & Qt::AlignVCenter ? box.top() + (box.height() - size.height()) / 2
                                              : box.top());
    return placed;
}

void paintImage(QPainter& painter, const ReportControl& image, const QRect& box)
{
    if (image.picture.isNull())
        return;
    painter.save();
    painter.setClipRect(box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureBox(image, box), image.picture);
    painter.restore();
}

} // namespace

void useTwips(QPainter& painter, const QPaintDevice& device)
{
    painter.resetTransform();
    painter.scale(double(device.logicalDpiX()) / kTwipsPerInch,
                  double(device.logicalDpiY()) / kTwipsPerInch);
}

void paintPage(QPainter& painter, const ReportLayout& layout)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ReportSection& section : layout.sections) {
        const QPoint origin(layout.margins.left(), layout.sectionTop(section));
        for (const ReportControl& control : section.controls) {
            const QRect box = control.box.translated(origin);
            switch (control.kind) {
            case ControlKind::Label:
                paintLabel(painter, layout, control, box);
                break;
            case ControlKind::Rectangle:
                painter.setPen(thinPen());
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box);
                break;
            case ControlKind::Image:
                paintImage(painter, control, box);
                break;
            }
        }
    }
    painter.restore();
}

} // namespace brevandia::report
