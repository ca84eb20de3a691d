// Run when the program is built, to draw its SVG pictures:
//
//   brevandia-render-icons OUT.cpp SVG_FOLDER RESOURCE_PREFIX NAME:SIDE,SIDE… …
// the pictures the program shows on its way to the menu (the window icon, the menu's buttons)
// at the sizes it shows them, as the pixels of a C++ source, so that a start needs neither the
// SVG library nor the drawing;
//
//   brevandia-render-icons --png SVG SIDE PNG
// one picture as a square PNG, for the desktop's icon theme.
#include "platform/AtomicWrite.h"
#include "platform/Failure.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "brevandia-render-icons: %s\n", qPrintable(why));
    return 1;
}

// Written whole or not at all, as every file of the program: a full drive never leaves a cut
// source or picture that a later build takes as done.
int writeWhole(const QString& path, const QByteArray& bytes)
{
    try {
        brevandia::replaceFileAtomically(path, bytes, brevandia::FileAccess::AsBefore);
        return 0;
    } catch (const brevandia::Failure& failure) {
        return fail(failure.description());
    }
}

// As Qt's own SVG icons draw: on transparency, the whole picture in the square.
QImage drawn(QSvgRenderer& renderer, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    return image;
}

int writePng(const QStringList& arguments)
{
    QSvgRenderer renderer(arguments.value(2));
    const int side = arguments.value(3).toInt();
    if (!renderer.isValid() || side <= 0)
        return fail(
            QStringLiteral("cannot draw %1 at %2").arg(arguments.value(2), arguments.value(3)));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!drawn(renderer, side).save(&buffer, "PNG"))
        return fail(QStringLiteral("cannot encode %1").arg(arguments.value(4)));
    return writeWhole(arguments.value(4), png);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.value(1) == QStringLiteral("--png") && arguments.size() == 5)
        return writePng(arguments);
    if (arguments.size() < 5)
        return fail(QStringLiteral("usage: OUT.cpp SVG_FOLDER RESOURCE_PREFIX NAME:SIDE,SIDE... "
                                   "| --png SVG SIDE PNG"));
    const QString folder = arguments.at(2), prefix = arguments.at(3);

    QString pixels, table;
    QTextStream data(&pixels), entries(&table);
    int count = 0;
    for (const QString& request : arguments.mid(4)) {
        const QString name = request.section(QChar(':'), 0, 0);
        QSvgRenderer renderer(folder + QChar('/') + name + QStringLiteral(".svg"));
        if (!renderer.isValid())
            return fail(QStringLiteral("%1.svg cannot be read").arg(name));
        // The program draws its icons square (SvgIcon): a picture of other proportions would be
        // drawn differently there.
        if (renderer.defaultSize().width() != renderer.defaultSize().height())
            return fail(QStringLiteral("%1.svg is not square").arg(name));
        for (const QString& sideText : request.section(QChar(':'), 1).split(QChar(','))) {
            const int side = sideText.toInt();
            if (side <= 0)
                return fail(QStringLiteral("bad size in %1").arg(request));
            const QImage image = drawn(renderer, side);
            data << "alignas(4) const unsigned char p" << count << "[] = {";
            const uchar* bytes = image.constBits();
            for (qsizetype i = 0; i < image.sizeInBytes(); ++i)
                data << (i % 24 == 0 ? "\n  " : "") << int(bytes[i]) << ',';
            data << "\n};\n";
            entries << "    {\"" << prefix << '/' << name << ".svg\", " << side << ", p" << count
                    << "},\n";
            ++count;
        }
    }

    QString text;
    QTextStream source(&text);
    source << "// Written by brevandia-render-icons when the program is built; not to be edited.\n"
              "#include \"platform/PrerenderedIcons.h\"\n\n"
              "namespace brevandia {\n\nnamespace {\n\n"
           << pixels << "\nconst PrerenderedIcon kIcons[] = {\n"
           << table
           << "};\n\n} // namespace\n\n"
              "const PrerenderedIcon* findPrerenderedIcon(QStringView path, int side)\n{\n"
              "    for (const PrerenderedIcon& icon : kIcons)\n"
              "        if (icon.side == side && QLatin1StringView(icon.path) == path)\n"
              "            return &icon;\n"
              "    return nullptr;\n}\n\n} // namespace brevandia\n";
    source.flush();
    return writeWhole(arguments.at(1), text.toUtf8());
}
