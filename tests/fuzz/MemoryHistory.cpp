// The memory history file, read as a load reads it, and shown as the charts show it.

#include "core/memory/MemoryHistory.h"
#include "tests/fuzz/support/Fuzz.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto points = MemoryHistory::decode(Fuzz::text(data, size));
    if (!points) return 0;
    std::ranges::stable_sort(*points, {}, &MemoryHistoryPoint::date);
    (void)MemoryHistory::summary(*points);
    (void)MemoryHistory::segments(*points);
    (void)MemoryHistory::downsample(*points, 15 * 60);
    (void)MemoryHistory::encode(*points);
    return 0;
}
