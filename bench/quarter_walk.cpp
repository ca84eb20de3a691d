// The random walk over the quarterly and details windows, run from the command line: many
// seeds, long walks, a failing seed replayed with its steps, the steps shortened to the few
// that still show the fault, and how many steps a second the walk takes.
//
//   quarter_walk --steps N --seed S [--seeds K] [--keep-going] [--shrink] [--ignore a,b]
//                [--log]
//
// Seeds S to S+K-1 are walked in turn, each until its first violation (--keep-going: on,
// keeping the first of each kind); the first failing seed is printed with its steps (--log:
// every seed, every step). --shrink takes each kind from the seed that shows it soonest and
// replays its steps without runs of them, to find a short list that still fails the same way.
// --ignore leaves kinds of violation out, to look past a known fault.
#include "quarter/QuarterWalk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTextStream>
#include <algorithm>

using namespace brevandia::test;

namespace {

QTextStream out(stdout);

struct Arguments
{
    int steps = 300;
    unsigned seed = 1;
    int seeds = 1;
    bool keepGoing = false;
    bool shrink = false;
    bool log = false;
    QStringList ignored;
};

bool parse(const QStringList& args, Arguments& a)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const auto value = [&]() -> QString {
            return i + 1 < args.size() ? args.at(++i) : QString();
        };
        bool ok = true;
        if (arg == QLatin1String("--steps"))
            a.steps = value().toInt(&ok);
        else if (arg == QLatin1String("--seed"))
            a.seed = value().toUInt(&ok);
        else if (arg == QLatin1String("--seeds"))
            a.seeds = value().toInt(&ok);
        else if (arg == QLatin1String("--keep-going"))
            a.keepGoing = true;
        else if (arg == QLatin1String("--shrink"))
            a.shrink = true;
        else if (arg == QLatin1String("--log"))
            a.log = true;
        else if (arg == QLatin1String("--ignore"))
            a.ignored = value().split(QChar(','), Qt::SkipEmptyParts);
        else
            ok = false;
        if (!ok)
            return false;
    }
    return a.steps > 0 && a.seeds > 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Arguments a;
    if (!parse(app.arguments(), a)) {
        out << "usage: quarter_walk --steps N --seed S [--seeds K] [--keep-going] [--shrink] "
               "[--ignore kind,kind] [--log]\n";
        return 2;
    }
    WalkOptions options;
    options.steps = a.steps;
    options.stopAtFirst = !a.keepGoing;
    options.ignoredKinds = a.ignored;

    // Each kind of violation: the seeds that show it, and the one that shows it soonest.
    struct Seen
    {
        int seeds = 0;
        unsigned soonestSeed = 0;
        int soonestStep = 0;
    };
    QMap<QString, Seen> kinds;
    QList<WalkResult> failing;
    long totalSteps = 0;
    double seconds = 0;
    for (int i = 0; i < a.seeds; ++i) {
        const WalkResult result = runQuarterWalk(a.seed + unsigned(i), options);
        totalSteps += result.steps;
        seconds += result.seconds;
        out << QStringLiteral("seed %1: %2 steps (%3 writing, %4 statements) in %5 s")
                   .arg(result.seed)
                   .arg(result.steps)
                   .arg(result.writingSteps)
                   .arg(result.statements)
                   .arg(result.seconds, 0, 'f', 2);
        if (!result.missingControls.isEmpty())
            out << QStringLiteral(", windows lacking %1")
                       .arg(result.missingControls.join(QStringLiteral(", ")));
        if (result.ok())
            out << ", no violation\n";
        else
            out << QStringLiteral(", violation at step %1 [%2]\n")
                       .arg(result.violations.first().step)
                       .arg(result.violations.first().kind);
        for (const WalkViolation& v : result.violations) {
            Seen& seen = kinds[v.kind];
            if (seen.seeds++ == 0 || v.step < seen.soonestStep) {
                seen.soonestSeed = result.seed;
                seen.soonestStep = v.step;
            }
        }
        if (!result.ok())
            failing << result;
        else if (a.log)
            out << result.log.join(QChar('\n')) << '\n';
        out.flush();
    }

    out << QStringLiteral("\n%1 seeds, %2 steps in %3 s: %4 steps/s; %5 seeds with violations\n")
               .arg(a.seeds)
               .arg(totalSteps)
               .arg(seconds, 0, 'f', 1)
               .arg(totalSteps / std::max(seconds, 1e-9), 0, 'f', 1)
               .arg(failing.size());
    for (auto kind = kinds.constBegin(); kind != kinds.constEnd(); ++kind)
        out << QStringLiteral("  %1: %2 seeds, soonest seed %3 at step %4\n")
                   .arg(kind.key(), -26)
                   .arg(kind->seeds)
                   .arg(kind->soonestSeed)
                   .arg(kind->soonestStep);

    // The first failing seed in full, or every one with --log.
    for (const WalkResult& result : failing) {
        out << '\n' << result.report() << '\n';
        if (a.log)
            out << "whole walk:\n" << result.log.join(QChar('\n')) << '\n';
        out.flush();
        if (!a.log)
            break;
    }

    // Each kind from the seed that shows it soonest, shortened: the other kinds are left out
    // of the checks meanwhile, so that the replay stops at this one.
    if (a.shrink) {
        for (auto kind = kinds.constBegin(); kind != kinds.constEnd(); ++kind) {
            const auto source =
                std::find_if(failing.cbegin(), failing.cend(),
                             [&](const WalkResult& r) { return r.seed == kind->soonestSeed; });
            if (source == failing.cend())
                continue;
            WalkOptions only = options;
            for (auto other = kinds.constBegin(); other != kinds.constEnd(); ++other)
                if (other.key() != kind.key())
                    only.ignoredKinds << other.key();
            int tries = 0;
            QElapsedTimer timer;
            timer.start();
            const QList<WalkAction> shortest = shrinkQuarterWalk(
                source->seed, source->actions.mid(0, kind->soonestStep), kind.key(), only, &tries);
            const WalkResult again = replayQuarterWalk(source->seed, shortest, only);
            out << QStringLiteral("\n[%1] shortened by %2 replays in %3 s to %4 steps:\n")
                       .arg(kind.key())
                       .arg(tries)
                       .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                       .arg(shortest.size())
                << again.report() << '\n';
            out.flush();
        }
    }
    return failing.isEmpty() ? 0 : 1;
}
