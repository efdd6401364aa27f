#pragma once

#include "app/model/AppModel.h"
#include "platform/system/Preferences.h"
#include "tests/support/FakeWorkspace.h"

/// A real model in the temporary home, without a window or a desktop, for tests and benchmarks.
/// Change `services` as needed, then `launch`.
class TestModel {
public:
    struct Host : AppHost {
        void resetIconCache(bool isSample) override { sampleMode = isSample; }
        void continueTerminating() override { hasTerminated = true; }

        bool sampleMode = false;
        bool hasTerminated = false;
    };

    explicit TestModel(Scheduler& scheduler) : services{{scheduler, preferences}, workspace, host, home} {}
    /// With a host of the caller's, which must outlive it.
    TestModel(Scheduler& scheduler, AppHost& otherHost)
        : services{{scheduler, preferences}, workspace, otherHost, home} {}

    /// Starts the model, or starts it anew from what the last one left on disk.
    AppModel& launch(std::vector<std::string> arguments = {}) {
        quit();
        preferences = Preferences();
        services.monitor.arguments = {std::move(arguments)};
        return model_.emplace(services);
    }
    void quit() { model_.reset(); }

    AppModel& operator*() { return *model_; }
    AppModel* operator->() { return &*model_; }

    Preferences preferences;
    FakeWorkspace workspace;
    Host host;
    /// The test's own.
    UserHome home = UserHome::ofThisProcess();
    ModelServices services;

private:
    std::optional<AppModel> model_;
};
