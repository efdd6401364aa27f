#include "platform/system/SystemClock.h"

#include <time.h>

namespace {

Seconds secondsOn(clockid_t clock) {
    timespec time{};
    ::clock_gettime(clock, &time);
    return static_cast<Seconds>(time.tv_sec) + static_cast<Seconds>(time.tv_nsec) / 1e9;
}

} // namespace

Seconds SystemClock::uptime() {
    return secondsOn(CLOCK_MONOTONIC);
}

Seconds SystemClock::continuous() {
    return secondsOn(CLOCK_BOOTTIME);
}
