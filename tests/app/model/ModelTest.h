#pragma once

#include "tests/support/ManualScheduler.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestModel.h"

#include <gmock/gmock.h>

struct ModelTest : testing::Test {
    /// A project whose "node_modules" is worth finding. Returns the path of that folder.
    static std::string writeProject(const std::string& name, double idleDays) {
        TemporaryHome::write("Projects/" + name + "/package.json", "{}");
        TemporaryHome::write("Projects/" + name + "/node_modules/pad/index.js", packageText());
        TemporaryHome::setModified("Projects/" + name, Dates::now() - idleDays * Dates::day);
        return TemporaryHome::path("Projects/" + name + "/node_modules");
    }
    static std::string packageText() { return std::string(2'000'000, 'j') + "\xFF end"; }

    static Finding findingAt(std::string_view relative) {
        const std::string path = TemporaryHome::path(relative);
        return Finding::make({.id = "test:" + path, .title = std::string(relative), .paths = {path}, .bytes = 1});
    }

    void scanHome() {
        model->prepareAndScan(ScanTarget::home(TemporaryHome::path()));
        scheduler.settle();
        ASSERT_EQ(model->phase(), AppModel::Phase::ready) << model->errorMessage().value_or("");
    }

    void loadSample() {
        model->loadDemo();
        scheduler.settle();
    }

    /// Cleans the paths at once, and returns the session.
    CleanupSession clean(const std::vector<std::string>& relativePaths) {
        model->cleanNow(mapped(relativePaths, findingAt), "Explore");
        scheduler.settle();
        return model->history->at(0);
    }

    std::vector<CleanupRecord::Outcome> outcomes(std::size_t session = 0) {
        return mapped(model->history->at(session).records, &CleanupRecord::outcome);
    }

    ManualScheduler scheduler;
    TestModel model{scheduler};
};
