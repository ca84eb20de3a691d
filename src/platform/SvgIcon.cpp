#include "platform/SvgIcon.h"

#include "platform/PrerenderedIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace brevandia {

namespace {

class SvgIconEngine final : public QIconEngine
{
public:
    explicit SvgIconEngine(QString path) : path_(std::move(path)) {}

    QIconEngine* clone() const override { return new SvgIconEngine(path_); }
    QString key() const override { return QStringLiteral("brevandia-svg"); }
    bool isNull() override { return path_.isEmpty(); }

    // The sizes a window icon is drawn and sent to the window manager in (on X, twice for every
    // window): without any, Qt sends 16, 32, 64 and 128 pixels, the last three times the others
    // together; a desktop's larger pictures of the program come from the installed icon theme.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }

    // The program's pictures are square (the build checks it).
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` in device pixels, as QIcon asks for it.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const QSize shown = actualSize(size, mode, state);
        if (shown.isEmpty())
            return {};
        QPixmap& drawn = drawn_[{shown.width(), shown.height(), scale, int(mode)}];
        if (!drawn.isNull())
            return drawn;
        QPixmap normal = drawnAt(shown);
        normal.setDevicePixelRatio(scale);
        drawn = normal;
        // Disabled and selected looks made by the style from the normal one, as for any icon
        // that provides only the normal picture.
        if (mode != QIcon::Normal && mode != QIcon::Active && qApp) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, normal, &option);
            if (!generated.isNull())
                drawn = generated;
        }
        return drawn;
    }

private:
    // The picture drawn when the program was built, or, at any other size (a screen that
    // enlarges by 1.5, say), drawn now by Qt's own SVG icons, which load the SVG library then.
    QPixmap drawnAt(const QSize& shown)
    {
        if (const PrerenderedIcon* drawn = findPrerenderedIcon(path_, shown.width()))
            return QPixmap::fromImage(QImage(drawn->pixels, drawn->side, drawn->side,
                                             drawn->side * 4, QImage::Format_ARGB32_Premultiplied));
        if (!qtIcon_)
            qtIcon_.emplace(path_);
        QPixmap drawn = qtIcon_->pixmap(shown, 1.0);
        if (drawn.size() == shown)
            return drawn;
        // A file that cannot be read draws nothing, as an SVG icon made the usual way.
        QPixmap nothing(shown);
        nothing.fill(Qt::transparent);
        return nothing;
    }

    QString path_;
    std::optional<QIcon> qtIcon_;
    std::map<std::tuple<int, int, qreal, int>, QPixmap> drawn_;
};

} // namespace

QIcon svgIcon(const QString& path)
{
    return QIcon(new SvgIconEngine(path));
}

} // namespace brevandia
