// A person's day at the quarterly window, drawn at random from fixed seeds: after every step
// the register holds together, the windows show the loaded period's rows and totals, a
// statement prints the loaded period's figures, and nothing changed that the step did not ask
// for. A failure prints the seed and the steps that lead to it; bench/quarter_walk replays it.
#include "QuarterWalk.h"

#include <QTest>

using namespace brevandia::test;

class RandomWalkTest : public QObject
{
    Q_OBJECT

private slots:
    void walk_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (const unsigned seed : {11u, 2026u, 31337u, 4242u, 8080u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void walk()
    {
        QFETCH(unsigned, seed);
        WalkOptions options;
        options.steps = 300;
        const WalkResult result = runQuarterWalk(seed, options);
        QVERIFY2(result.ok(),
                 qPrintable(result.report() +
                            QStringLiteral("\nshorter: bench/quarter_walk --steps %1 --seed %2 "
                                           "--shrink")
                                .arg(options.steps)
                                .arg(seed)));
        // A walk whose clicks reach nothing (a control renamed away) checks nothing.
        QVERIFY2(result.missingControls.isEmpty(),
                 qPrintable(QStringLiteral("the windows lack %1")
                                .arg(result.missingControls.join(QStringLiteral(", ")))));
        QVERIFY2(
            result.writingSteps > 0,
            qPrintable(QStringLiteral("none of %1 steps wrote to the register").arg(result.steps)));
    }

    // A seed names one walk: the same steps, the same boxes, the same answers.
    void sameSeedSameWalk()
    {
        WalkOptions options;
        options.steps = 60;
        options.stopAtFirst = false;
        const WalkResult first = runQuarterWalk(7, options);
        const WalkResult again = runQuarterWalk(7, options);
        QCOMPARE(again.log, first.log);
        const WalkResult replayed = replayQuarterWalk(7, first.actions, options);
        QCOMPARE(replayed.log.mid(0, replayed.steps), first.log.mid(0, replayed.steps));
    }
};

QTEST_MAIN(RandomWalkTest)
#include "RandomWalkTest.moc"
