#include "platform/Resources.h"
#include "platform/SvgIcon.h"

#include <QApplication>
#include <QTest>

using namespace brevandia;

namespace {

// The largest difference of one colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

} // namespace

class SvgIconTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initGuiResources(); }

    // The picture drawn when shown is the one an SVG icon made the usual way draws, at every
    // size the program shows and in every look (a disabled button greyed as any other).
    void drawsAsAnSvgIconDoes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("side");
        QTest::addColumn<QIcon::Mode>("mode");
        for (const char* name : {"associazioni", "aggiornamenti", "volontari", "backup", "esci",
                                 "brevandia"})
            for (const int side : {16, 48, 96})
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
                    QTest::addRow("%s %d %d", name, side, int(mode))
                        << QStringLiteral(":/brevandia/icons/%1.svg").arg(QLatin1String(name))
                        << side << mode;
    }

    void drawsAsAnSvgIconDoes()
    {
        QFETCH(QString, path);
        QFETCH(int, side);
        QFETCH(QIcon::Mode, mode);
        const QIcon ours = svgIcon(path);
        QVERIFY(!ours.isNull());
        const QImage seen = ours.pixmap(QSize(side, side), mode).toImage().convertToFormat(
            QImage::Format_ARGB32);
        const QImage usual = QIcon(path).pixmap(QSize(side, side), mode).toImage().convertToFormat(
            QImage::Format_ARGB32);
        QCOMPARE(seen.size(), usual.size());
        QCOMPARE(seen.size(), QSize(side, side));
        QVERIFY2(largestDifference(seen, usual) <= 2,
                 qPrintable(QString::number(largestDifference(seen, usual))));
        // On a screen of two device pixels a point: drawn at twice the pixels, not enlarged.
        const QPixmap sharp = ours.pixmap(QSize(side, side), 2.0, mode);
        QCOMPARE(sharp.size(), QSize(side * 2, side * 2));
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
    }

    void missingFileDrawsNothing()
    {
        const QIcon icon = svgIcon(QStringLiteral(":/brevandia/icons/nessuna.svg"));
        QVERIFY(icon.pixmap(QSize(48, 48)).toImage().allGray());
    }
};

QTEST_MAIN(SvgIconTest)
#include "SvgIconTest.moc"
