/*
 * Installs a SQLite busy handler that sleeps in growing steps up to a fixed total, and calls the
 * current thread's innermost living notice once as each wait begins.
 */
#include "data/engine/RegisterWait.h"

#include <iterator>
#include <sqlite3.h>

namespace brevandia {

namespace {

thread_local const std::function<void()>* currentCall = nullptr;

// SQLite's own steps for a busy timeout: short sleeps first, then 100 ms ones.
constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
constexpr int kTotals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
constexpr int kSteps = int(std::size(kDelays));

int waitStep(void*, int count)
{
    if (count == 0 && currentCall && *currentCall)
        (*currentCall)();
    int delay = count < kSteps ? kDelays[count] : kDelays[kSteps - 1];
    const int prior = count < kSteps ? kTotals[count]
                                     : kTotals[kSteps - 1] + delay * (count - (kSteps - 1));
    // At count 608 prior is 228 + 100 * 597 = 59928, so the sleep is cut to 72 ms; at 609 prior is
    // 60028 and the wait ends.
    if (prior + delay > kRegisterWaitMilliseconds) {
        delay = kRegisterWaitMilliseconds - prior;
        if (delay <= 0)
            return 0; // given up: the statement fails as locked
    }
    sqlite3_sleep(delay);
    return 1;
}

} // namespace

void waitWhenRegisterBusy(sqlite3* handle)
{
    sqlite3_busy_handler(handle, &waitStep, nullptr);
}

RegisterWaitNotice::RegisterWaitNotice(std::function<void()> onWait)
    : onWait_(std::move(onWait)), outer_(currentCall)
{
    currentCall = &onWait_;
}

RegisterWaitNotice::~RegisterWaitNotice()
{
    // Notices have to end in reverse order of their making, on the thread that made them.
    currentCall = outer_;
}

} // namespace brevandia
