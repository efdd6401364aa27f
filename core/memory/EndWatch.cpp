#include "core/memory/EndWatch.h"

#include <algorithm>

namespace EndWatch {

Task<bool> finishes(Scheduler& scheduler, std::function<bool()> hasEnded, Seconds within, std::stop_token stop) {
    constexpr Seconds pollingInterval = 1;
    const Seconds deadline = scheduler.continuousTime() + within;
    while (!hasEnded()) {
        const Seconds left = deadline - scheduler.continuousTime();
        if (left <= 0) co_return false;
        const bool goesOn = co_await sleep(scheduler, std::min(left, pollingInterval), stop);
        if (!goesOn) co_return false;
    }
    co_return true;
}

Task<> run(Scheduler& scheduler, std::function<bool()> hasEnded, Seconds patience, Seconds longest,
           std::function<void(Ending)> report, std::stop_token stop) {
    const bool ended = co_await finishes(scheduler, hasEnded, patience, stop);
    if (stop.stop_requested()) co_return;
    report(ended ? Ending::ended : Ending::stillRunning);
    if (ended) co_return;

    const bool endedLater = co_await finishes(scheduler, hasEnded, longest - patience, stop);
    if (!stop.stop_requested()) report(endedLater ? Ending::endedLater : Ending::gaveUp);
}

} // namespace EndWatch
