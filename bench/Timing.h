#pragma once

// What the benches measure with: the time one run takes and the median of the runs.
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>

namespace brevandia::bench {

// The middle of the runs (of an even count, the upper of the two middle ones); 0 for none.
inline double median(QList<double> times)
{
    if (times.isEmpty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The milliseconds `work` takes, by the wall clock.
inline double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median milliseconds of `runs` runs of `work`.
inline double medianMilliseconds(const std::function<void()>& work, int runs)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times << millisecondsOf(work);
    return median(times);
}

} // namespace brevandia::bench
