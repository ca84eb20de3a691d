#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace brevandia::test {

// Runs the offscreen platform on one screen of `width` by `height` at 96 dpi, instead of its
// default 800 by 600. Call before the application is created.
inline void useOffscreenScreen(int width, int height)
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("brevandia-screen-%1x%2.json").arg(width).arg(height));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1,
                      "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(width)
                       .arg(height)
                       .toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

// The screen a volunteer's laptop has: 1366 by 768.
inline void useLaptopScreen()
{
    useOffscreenScreen(1366, 768);
}

} // namespace brevandia::test

// QTEST_MAIN on the laptop screen.
#define QTEST_MAIN_ON_LAPTOP_SCREEN(TestObject)                                                    \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        brevandia::test::useLaptopScreen();                                                        \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
