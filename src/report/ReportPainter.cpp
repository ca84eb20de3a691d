#include "report/ReportPainter.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <algorithm>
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

// How a label's caption is set in its box: the font (condensed when needed), where the text
// goes, and what is kept of it when it still does not fit.
struct LabelSetting
{
    QFont font;
    QRect textBox;
    int flags = 0;
    QRect clip; // nothing is drawn outside it
    bool fits = true;
};

LabelSetting setLabel(const ReportLayout& layout, const ReportControl& label, const QRect& box)
{
    LabelSetting set;
    set.font = labelFont(layout, label);
    const QFontMetrics metrics(set.font);
    // A box that holds a single line shows the text on one line; a taller one wraps it.
    const bool wraps = box.height() >= 2 * metrics.height();
    set.textBox = label.border ? box.adjusted(kBorderPadding, kBorderPadding / 2, -kBorderPadding, 0)
                               : box;
    set.clip = box;
    if (wraps) {
        // A word wider than the box is broken where it has to be, not run past the border.
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList words = label.caption.split(blanks, Qt::SkipEmptyParts);
        const bool longWord = std::any_of(words.cbegin(), words.cend(), [&](const QString& word) {
            return metrics.horizontalAdvance(word) > set.textBox.width();
        });
        set.flags = int(horizontal(label.alignment) | Qt::AlignTop |
                        (longWord ? Qt::TextWrapAnywhere : Qt::TextWordWrap));
        const int needed = metrics.boundingRect(set.textBox, set.flags, label.caption).height();
        // Whole lines only: the last one that fits is the last one printed.
        const int lines = qMax(1, (box.bottom() + 1 - set.textBox.top()) / metrics.lineSpacing());
        set.fits = needed <= lines * metrics.lineSpacing();
        set.clip.setBottom(qMin(box.bottom(), set.textBox.top() + lines * metrics.lineSpacing() - 1));
        return set;
    }
    set.flags = int(horizontal(label.alignment) | Qt::AlignTop | Qt::TextSingleLine);
    int advance = metrics.horizontalAdvance(label.caption);
    // A line that only fits without the padding (a tax code in its box) gives it up.
    if (advance > set.textBox.width()) {
        set.textBox.setLeft(box.left());
        set.textBox.setRight(box.right());
    }
    // Arial runs a few points past some designed boxes: such a line is condensed a little.
    if (advance > set.textBox.width() && label.condensable) {
        set.font.setStretch(qMax(kNarrowestStretch, int(100.0 * set.textBox.width() / advance)));
        advance = QFontMetrics(set.font).horizontalAdvance(label.caption);
    }
    if (advance > set.textBox.width()) {
        // Still too long: it starts at the left edge and loses its last letters only, so the
        // beginning of a number or a name is never lost.
        set.fits = false;
        set.flags = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip);
    }
    return set;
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
    const LabelSetting set = setLabel(layout, label, box);
    painter.save();
    // A filled field or a framed text stays inside its box; the layout's own fixed texts
    // print whole, as designed.
    if (label.border || !label.name.isEmpty())
        painter.setClipRect(set.clip);
    painter.setFont(set.font);
    painter.setPen(Qt::black);
    painter.drawText(set.textBox, set.flags, label.caption);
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

QStringList fieldsThatDoNotFit(const ReportLayout& layout)
{
    QStringList names;
    for (const ReportSection& section : layout.sections)
        for (const ReportControl& control : section.controls)
            if (control.kind == ControlKind::Label && !control.name.isEmpty() &&
                !control.caption.isEmpty() && !setLabel(layout, control, control.box).fits)
                names << control.name;
    return names;
}

int wrappedLineCount(const ReportLayout& layout, const ReportControl& label, int width)
{
    if (label.caption.isEmpty())
        return 1;
    const QFontMetrics metrics(labelFont(layout, label));
    // A box two lines tall: setLabel wraps it the way the page will.
    const QRect box(0, 0, width, 2 * metrics.lineSpacing());
    const LabelSetting set = setLabel(layout, label, box);
    const QRect needed = metrics.boundingRect(set.textBox, set.flags, label.caption);
    return qMax(1, qRound(double(needed.height()) / metrics.lineSpacing()));
}

int lineHeight(const ReportLayout& layout, const ReportControl& label)
{
    return QFontMetrics(labelFont(layout, label)).lineSpacing();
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
