#pragma once

#include "app/shell/AppDelegate.h"
#include "tests/support/TestModel.h"
#include "tests/support/ui/Driver.h"

/// The real windows over a real model in the temporary home, off screen, for tests and benchmarks.
/// Change `model.services` as needed, then `launch`.
class TestApp {
public:
    explicit TestApp(Scheduler& scheduler = testApplication().scheduler()) : model(scheduler, delegate) {
        testApplication();
        delegate.outside.exit = [this](int status) { exitStatus = status; };
    }
    ~TestApp() { close(); }

    /// Starts the application, or starts it anew from what the last one left on disk. Gives the main window's driver.
    Driver& launch(const std::vector<std::string>& arguments = {}) {
        close();
        exitStatus.reset();
        delegate.applicationDidFinishLaunching(&model.launch(arguments), {arguments});
        return driver_.emplace(delegate.openMainWindow());
    }

    AppDelegate delegate;
    TestModel model;
    std::optional<int> exitStatus; ///< Set once the application has quit.

private:
    void close() {
        driver_.reset();
        ui::Window::destroyAll();
        delegate.resetIconCache(/*sampleMode=*/false);
    }

    std::optional<Driver> driver_;
};
