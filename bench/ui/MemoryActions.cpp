#include "app/model/AppModel.h"
#include "app/model/SnapshotNotification.h"
#include "bench/ui/UiBench.h"
#include "tests/support/MadeUpPrograms.h"
#include "tests/support/ui/Driver.h"

namespace {

constexpr int processCount = 500;
constexpr std::uint64_t installed = 64 * gibibyte;

/// A busy machine: twenty apps of ten processes each, and programs in the background. Every figure depends on `turn`.
MemoryReading busyReading(Date date, int turn) {
    MemoryReading reading{.snapshot = {.date = date, .total = installed, .app = (30 + turn % 7) * gibibyte}};
    for (int index = 0; index < processCount; ++index) {
        const Pid pid = 5'000'000 + index; // Beyond any real process ID.
        const std::uint64_t footprint = static_cast<std::uint64_t>(20 + index + turn % 50) << 20;
        const std::string name = "Program" + std::to_string(index < 200 ? index / 10 : index);
        const std::string bundle = "/Applications/" + name + ".app";
        const std::string path = index < 200 ? bundle + "/Contents/MacOS/" + name : "/opt/tools/" + name;
        const ProcessMemory& process = reading.processes.emplace_back(madeUpProcess(pid, path, footprint));
        if (index >= 200 || index % 10 != 0) continue;
        reading.apps.push_back({.process = process.identity(), .name = name, .bundlePath = bundle});
        (*reading.windows)[pid] = 1;
    }
    return reading;
}

/// A sample as the timer takes it: read and grouped in the background, then shown.
void takeSample(UiBench& bench, MemoryReading reading) {
    bench.machine.handOut(std::move(reading));
    bench.model.memory.sample(false);
}

void measureSample(UiBench& bench, std::string_view name) {
    const Date now = bench.model.scheduler().now();
    takeSample(bench, busyReading(now, 0));
    bench.driver.settle();
    MemoryReading next = busyReading(now, 1);
    bench.measure(name, [&] { takeSample(bench, std::move(next)); });
}

/// Fills the live chart as an hour on the Memory screen would.
void recordAnHour(MemoryMonitor& monitor, Date now) {
    constexpr int samples = 1800;
    for (int turn = 0; turn < samples; ++turn) {
        const std::uint64_t used = 30 * gibibyte + static_cast<std::uint64_t>(turn * turn % 97) * gibibyte / 50;
        monitor.apply({.snapshot = {.date = now - 2 * (samples - turn), .total = installed, .app = used}});
    }
}

void measureHover(UiBench& bench, std::string_view name) {
    const ui::Rect chart = bench.driver.frame("Memory used over the last*");
    bench.measure(name, [&] {
        for (double x = 50; x < chart.width; x += 40)
            bench.driver.hoverAt(chart.origin() + ui::Point{x, 40});
    });
}

const UiBench::Part memory("memory", [](UiBench& bench) {
    MemoryMonitor& monitor = bench.model.memory;
    const Date now = bench.model.scheduler().now();
    recordAnHour(monitor, now);
    monitor.history.fillWithSample(now, installed);

    bench.measure("show_memory", [&] { bench.show(Screen::memory); });
    measureSample(bench, "memory_sample");
    measureHover(bench, "memory_hover_hour");

    bench.measure("memory_show_month",
                  [] { SnapshotObserver::post(SnapshotNotification::snapshotMemoryRange, "month"); });
    measureHover(bench, "memory_hover_month");
    measureSample(bench, "memory_sample_month");

    takeSample(bench, busyReading(now, 0));
    bench.driver.scrollTo("Program490");
    bench.driver.hover("Program490");
    measureSample(bench, "memory_sample_rows");
    bench.machine.handOut(std::nullopt);
});

} // namespace
