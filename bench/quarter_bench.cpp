// Times what a user waits for in the quarterly window on a long register and on one a
// hundredth of its size: the choice of a period, the reload of its lists painted on screen,
// the opening of a RIA's details, and the statement pages built and shown. The period
// measured holds the same rows at both sizes, so any difference comes from the size of the
// history.
#include "QuarterSession.h"

using namespace brevandia;

namespace {

using namespace bench;

// The same action on both registers in turn, so that a busy moment of the machine weighs on
// both alike; the medians of each.
std::pair<double, double> measure(Session& full, Session& small, void (Session::*action)())
{
    QList<double> fullTimes, smallTimes;
    for (int i = 0; i < kRepeats; ++i)
        for (auto [session, times] : {std::pair{&full, &fullTimes}, std::pair{&small, &smallTimes}}) {
            QElapsedTimer timer;
            timer.start();
            (session->*action)();
            *times << timer.nsecsElapsed() / 1e6;
        }
    return {median(fullTimes), median(smallTimes)};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    out << QStringLiteral("Measured period: 1 Trimestre 2026, %1 RIAs, %2 detail rows, %3 expense "
                          "items; median of %4 runs, the two registers in turn.\n")
               .arg(kMeasuredRias)
               .arg(kMeasuredRias * kDetailsPerRia)
               .arg(kMeasuredItems)
               .arg(kRepeats);
    Session full(1.0);
    Session small(0.01);
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("operation"), -18)
               .arg(QStringLiteral("full (ms)"), 10)
               .arg(QStringLiteral("1/100 (ms)"), 11)
               .arg(QStringLiteral("ratio"), 7);
    const auto line = [&](const QString& name, void (Session::*action)()) {
        const auto [a, b] = measure(full, small, action);
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(name, -18)
                   .arg(a, 10, 'f', 2)
                   .arg(b, 11, 'f', 2)
                   .arg(a / b, 7, 'f', 2);
    };
    line(QStringLiteral("choose period"), &Session::choosePeriod);
    line(QStringLiteral("lists, painted"), &Session::loadLists);
    line(QStringLiteral("open details"), &Session::openDetails);
    line(QStringLiteral("statement pages"), &Session::printStatement);
    out.flush();
    return 0;
}
