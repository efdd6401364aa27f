#pragma once

#include "app/screens/memory/MemoryView.h"
#include "tests/support/FakeDesktop.h"
#include "tests/support/FakeMachine.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TestModel.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

inline constexpr std::uint64_t mebibyte = 1 << 20;

/// The Memory screen over a made-up machine and a clock that stands still. Fill the machine, then `open`.
struct MemoryScreenFixture : testing::Test {
    /// As narrow as the screen gets, and by default so tall that every row exists.
    Driver& open(double height = 3200) {
        testApplication();
        model.services.monitor.notifications = &notifications;
        model.services.monitor.loginItem = &loginItem;
        model.services.monitor.machine = realMachine ? realMachine : machine;
        model.launch();
        screen.emplace([this] { return MemoryView(&*model); }, ui::Size{774, height});
        screen->alsoSettle = [this] { scheduler.settle(); };
        screen->settle();
        return *screen;
    }

    MemoryMonitor& monitor() { return model->memory; }

    void nextSample() {
        scheduler.advance(2);
        screen->settle();
    }

    /// Chooses from the menu of the row with that text.
    void choose(const std::string& row, const std::string& item) {
        screen->click({"Actions", row});
        screen->choose(item);
    }

    ManualScheduler scheduler;
    std::shared_ptr<FakeMachine> machine = std::make_shared<FakeMachine>(scheduler);
    std::shared_ptr<Machine> realMachine;
    FakeNotificationCenter notifications;
    FakeLoginItem loginItem;
    TestModel model{scheduler};
    std::optional<Driver> screen;
};
