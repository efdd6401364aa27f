#pragma once

#include "app/model/Screen.h"
#include "app/monitor/Machine.h"
#include "platform/base/Date.h"

#include <functional>
#include <mutex>
#include <string_view>

class AppModel;
class Driver;
struct Target;

/// This computer, but for what the memory monitor's samples read, once a part has handed them a reading.
class BenchMachine : public Machine {
public:
    /// Every sample reads this from now on; without a reading, this computer again.
    void handOut(std::optional<MemoryReading> reading);
    MemoryReading read() override;

private:
    std::mutex mutex_;
    std::optional<MemoryReading> reading_;
};

/// What the parts of the `ui` benchmark work with: the real main window, off screen, over a real model.
class UiBench {
public:
    /// Some of the benchmark's actions; defining one at namespace scope adds it. Each starts on the Overview of a
    /// developer's disk of 5,000,000 nodes, whose "~/Crowd" holds 200,000 files, with nothing selected.
    ///
    ///     const UiBench::Part history("history", [](UiBench& bench) {
    ///         bench.measure("show_history", [&] { bench.show(Screen::history); });
    ///     });
    struct Part {
        using Run = void (*)(UiBench& bench);
        Part(std::string_view name, Run run);
    };

    UiBench(AppModel& model, Driver& driver, BenchMachine& machine) : model(model), driver(driver), machine(machine) {}

    /// Runs the action and all that follows from it, background work included, and prints `<name>_ms=`: the longest
    /// that the main thread was busy without coming back to the event loop. The time that the driver takes to look
    /// for a target counts too, so find positions with `driver.frame` beforehand, and act at points.
    void measure(std::string_view name, const std::function<void()>& action);
    /// The same, but counts only the steps at whose end `hasBegun` was true, such as those after a cleanup's end.
    void measureFrom(std::string_view name, const std::function<bool()>& hasBegun, const std::function<void()>& action);
    /// The same for a click on something that is in view.
    void measureClick(std::string_view name, const Target& target);

    /// Goes to a screen and lets the window come to rest.
    void show(Screen screen);

    /// The longest of all that was measured.
    Seconds worst() const { return worst_; }

    AppModel& model;
    Driver& driver;
    BenchMachine& machine;

private:
    Seconds worst_ = 0;
};
