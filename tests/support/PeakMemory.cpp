#include "tests/support/PeakMemory.h"

#include "tests/support/ChildProcess.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

std::int64_t peakGrowthOf(const std::function<void()>& work) {
    ChildProcess child([&] {
        // The pages this copy was handed free go back, and from here on the peak is what it reaches.
        malloc_trim(0);
        if (FILE* peak = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", peak);
            std::fclose(peak);
        }
        const auto highest = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            return std::int64_t{usage.ru_maxrss} * 1024;
        };
        const std::int64_t before = highest();
        work();
        _exit(static_cast<int>(std::clamp<std::int64_t>((highest() - before) >> 20, 0, 255)));
    });
    return std::int64_t{child.wait()} << 20;
}
