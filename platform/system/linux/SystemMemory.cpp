#include "platform/system/SystemMemory.h"

#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/linux/MemoryAccounting.h"
#include "platform/system/linux/Procfs.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {

constexpr double stalledPercentThatHurts = 10;

std::uint64_t zramMemory() {
    std::uint64_t bytes = 0;
    for (const auto& device : Files::names("/sys/block").value_or(std::vector<std::string>())) {
        if (!device.starts_with("zram")) continue;
        std::istringstream columns(Procfs::read("/sys/block/" + device + "/mm_stat"));
        std::uint64_t original = 0, compressed = 0, occupied = 0;
        if (columns >> original >> compressed >> occupied) bytes += occupied;
    }
    return bytes;
}

/// Whether some of the swap lies on a zram device.
bool swapsOnZram(const std::string& swaps) {
    return std::ranges::any_of(Strings::lines(swaps),
                               [](std::string_view line) { return line.starts_with("/dev/zram"); });
}

/// Swap on zram never leaves memory, and is counted as compressed instead.
void addSwapOnDisk(const std::string& swaps, MemoryFigures& figures) {
    for (const std::string_view line : Strings::lines(swaps)) {
        std::istringstream columns{std::string(line)};
        std::string device, type;
        std::uint64_t size = 0, used = 0;
        if (columns >> device >> type >> size >> used && !device.starts_with("/dev/zram")) {
            figures.swapTotal += size * 1024;
            figures.swapUsed += used * 1024;
        }
    }
}

/// The share of the last ten seconds in which "some" or all ("full") tasks waited for memory.
double stalledPercent(std::string_view pressure, std::string_view kind) {
    const std::string label = std::string(kind) + " avg10=";
    double percent = 0;
    if (const auto at = pressure.find(label); at != pressure.npos)
        std::from_chars(pressure.data() + at + label.size(), pressure.data() + pressure.size(), percent);
    return percent;
}

MemoryPressure pressureLevel(std::string_view pressure, std::uint64_t available, std::uint64_t total) {
    if (stalledPercent(pressure, "full") >= stalledPercentThatHurts || available < total / 20)
        return MemoryPressure::critical;
    if (stalledPercent(pressure, "some") >= stalledPercentThatHurts || available < total / 10)
        return MemoryPressure::warning;
    return MemoryPressure::normal;
}

} // namespace

MemoryAccounting MemoryAccounting::read() {
    return {Procfs::read("/proc/meminfo"), Procfs::read("/proc/swaps"), Procfs::read("/proc/pressure/memory"),
            zramMemory(), Procfs::read("/sys/module/zswap/parameters/enabled")};
}

MemoryFigures MemoryAccounting::figures() const {
    const auto field = [this](std::string_view name) { return Procfs::bytesOfField(meminfo, name); };
    MemoryFigures figures{.total = field("MemTotal:")};
    const std::uint64_t available = std::min(field("MemAvailable:"), figures.total);
    const std::uint64_t used = figures.total - available;

    // A zram device that holds no swap, such as a folder in memory, squeezes nothing to make room.
    figures.compresses = zswapEnabled.starts_with('Y') || swapsOnZram(swaps);
    figures.compressed = figures.compresses ? std::min(field("Zswap:") + zramBytes, used) : 0;
    figures.app = std::min(field("AnonPages:") + field("Shmem:"), used - figures.compressed);
    figures.wired = used - figures.compressed - figures.app;
    figures.free = std::min(field("MemFree:"), available);
    figures.cached = available - figures.free;
    figures.pressure = pressureLevel(pressure, available, figures.total);
    addSwapOnDisk(swaps, figures);
    return figures;
}

MemoryFigures SystemMemory::figures() {
    return MemoryAccounting::read().figures();
}

std::optional<Date> SystemMemory::bootDate() {
    const auto seconds = Procfs::bootTime();
    return seconds ? std::optional(static_cast<Date>(*seconds)) : std::nullopt;
}
