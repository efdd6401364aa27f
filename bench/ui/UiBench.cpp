#include "bench/ui/UiBench.h"

#include "bench/Benchmark.h"
#include "bench/DeveloperDisk.h"
#include "platform/base/Strings.h"
#include "tests/support/ui/TestApp.h"

#include <fmt/format.h>

namespace {

constexpr std::size_t defaultNodes = 5'000'000;
constexpr std::size_t nodesPerCrowdedFile = 25;

std::map<std::string_view, UiBench::Part::Run>& parts() {
    static std::map<std::string_view, UiBench::Part::Run> all;
    return all;
}

void report(std::string_view name, Seconds time) {
    fmt::print("{}_ms={:.1f}\n", name, time * 1000);
    std::fflush(stdout);
}

bool run(const LaunchArguments& arguments) {
    const auto only = arguments.valueAfter("--part");
    const auto nodes =
        Strings::wholeNumber<std::size_t>(arguments.valueAfter("--nodes").value_or(std::to_string(defaultNodes)));
    if (!nodes || (only && !parts().contains(*only))) return false;

    TestApp app;
    const auto machine = std::make_shared<BenchMachine>();
    app.model.services.monitor.machine = machine;
    Driver& driver = app.launch();
    UiBench bench(*app.model, driver, *machine);
    const ScanResult scanned = ScanResult::analyze(makeDeveloperDisk(*nodes, *nodes / nodesPerCrowdedFile),
                                                   ScanTarget::startupDisk(), bench.model.inactiveDays());
    fmt::print("nodes={}\n", scanned.tree->count());
    for (const auto& [name, part] : parts()) {
        if (only && name != *only) continue;
        bench.model.finishScan(scanned);
        bench.model.clearSelection();
        bench.show(Screen::overview);
        part(bench);
    }
    report("worst", bench.worst());
    return true;
}

const Benchmark benchmark("ui", "[--part NAME] [--nodes COUNT]", run);

} // namespace

void BenchMachine::handOut(std::optional<MemoryReading> reading) {
    const std::scoped_lock lock(mutex_);
    reading_ = std::move(reading);
}

MemoryReading BenchMachine::read() {
    {
        const std::scoped_lock lock(mutex_);
        if (reading_) return *reading_;
    }
    return Machine::read();
}

UiBench::Part::Part(std::string_view name, Run run) {
    parts().emplace(name, run);
}

void UiBench::measure(std::string_view name, const std::function<void()>& action) {
    measureFrom(
        name, [] { return true; }, action);
}

void UiBench::measureFrom(std::string_view name, const std::function<bool()>& hasBegun,
                          const std::function<void()>& action) {
    using Clock = std::chrono::steady_clock;
    driver.settle();
    Seconds longest = 0;
    // The driver calls this between its turns of the event loop.
    const ui::Action endTurn = [&longest, &hasBegun, start = Clock::now()]() mutable {
        const auto now = Clock::now();
        const Seconds turn = std::chrono::duration<double>(now - std::exchange(start, now)).count();
        if (hasBegun()) longest = std::max(longest, turn);
    };
    const ui::Action outer = std::exchange(driver.alsoSettle, std::cref(endTurn));
    action();
    driver.settle();
    endTurn();
    driver.alsoSettle = outer;

    worst_ = std::max(worst_, longest);
    report(name, longest);
}

void UiBench::measureClick(std::string_view name, const Target& target) {
    const ui::Point point = driver.frame(target).center();
    measure(name, [&] { driver.clickAt(point); });
}

void UiBench::show(Screen screen) {
    model.screen = screen;
    driver.settle();
}
