#pragma once

#include "app/monitor/MemoryMonitor.h"
#include "platform/system/Preferences.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeMachine.h"
#include "tests/support/ManualScheduler.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;
using Action = MemoryLimit::Action;

struct FakeOwner : MonitorOwner {
    bool testMode = false;
    DockMemoryDisplay dockDisplay = DockMemoryDisplay::percent;
    /// "ACTION | DETAIL", then " | PROBLEM" when there is one.
    std::vector<std::string> log;
    std::vector<std::string> errors;
    int timesOpened = 0;

    bool isInTestMode() const override { return testMode; }
    bool runsSelfTest() const override { return false; }
    DockMemoryDisplay chosenDockDisplay() const override { return dockDisplay; }
    void logTest(std::string action, std::string detail, std::optional<std::string> problem) override {
        log.push_back(action + " | " + detail + (problem ? " | " + *problem : ""));
    }
    void showError(std::string message) override { errors.push_back(std::move(message)); }
    void openMemoryScreen() override { ++timesOpened; }
};

/// A monitor on a made-up machine and a clock that starts on the hour.
struct MonitorFixture : testing::Test {
    ~MonitorFixture() override { scheduler.settle(); }

    /// Starts the monitor, or starts it anew from what the last one left on disk.
    void launch(std::vector<std::string> arguments = {}) {
        monitor.reset();
        preferences = Preferences();
        monitor.emplace(MonitorServices{scheduler,
                                        preferences,
                                        {std::move(arguments)},
                                        &notifications,
                                        &loginItem,
                                        &dockTile,
                                        realMachine ? realMachine : machine});
        monitor->owner = &owner;
        monitor->start();
        scheduler.settle();
    }

    void sample() {
        monitor->sample(true);
        scheduler.settle();
    }

    MemoryConsumer program(Pid pid) const {
        const auto* found =
            firstWhere(monitor->consumers(), [&](const auto& each) { return contains(each.pids, pid); });
        return found ? *found : throw std::runtime_error("No program holds that process.");
    }

    BackgroundEntry entry(Pid pid) const {
        const auto* found =
            firstWhere(monitor->background(), [&](const auto& each) { return contains(each.consumer.pids, pid); });
        return found ? *found : throw std::runtime_error("No background program holds that process.");
    }

    /// Sets a limit, and takes the sample from which its settle time counts.
    MemoryLimit limit(Pid pid, Action action, std::uint64_t bytes = gibibyte) {
        const MemoryConsumer consumer = program(pid);
        const std::string key = consumer.isApp() ? MemoryLimit::identity(consumer, {}).key : entry(pid).limitKey();
        monitor->setLimit({key, consumer.name, bytes, action});
        sample();
        return *monitor->limitFor(key);
    }

    /// These are newest first.
    std::vector<std::string> notices() const { return mapped(monitor->notices(), &MemoryMonitor::Notice::text); }
    std::vector<std::string> outcomes() const {
        return mapped(monitor->limitEvents(), &MemoryMonitor::LimitEvent::outcome);
    }
    /// Oldest first.
    std::vector<std::string> notified() const {
        return mapped(notifications.posted, [](const auto& posted) { return posted.title + ": " + posted.body; });
    }

    ManualScheduler scheduler{1'800'000'000};
    const std::shared_ptr<FakeMachine> machine = std::make_shared<FakeMachine>(scheduler);
    /// Set this before `launch` to use it in place of the made-up one.
    std::shared_ptr<Machine> realMachine;
    Preferences preferences;
    FakeNotificationCenter notifications;
    FakeLoginItem loginItem;
    FakeDockTile dockTile;
    FakeOwner owner;
    std::optional<MemoryMonitor> monitor;
};
