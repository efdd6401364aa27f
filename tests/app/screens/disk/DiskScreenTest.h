#pragma once

#include "tests/support/TemporaryHome.h"
#include "tests/support/TestModel.h"
#include "tests/support/TreeBuilder.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

struct DiskScreenTest : testing::Test {
    static constexpr std::int64_t MB = 1'000'000;

    /// Takes a home folder that exists only as a tree.
    void pretendScan(const std::vector<TreeItem>& items) {
        model.finishScan(
            ScanResult::analyze(makeTree(TemporaryHome::path(), items), ScanTarget::home(TemporaryHome::path()), 90));
    }

    void scanHome() {
        model.prepareAndScan(ScanTarget::home(TemporaryHome::path()));
        Driver([] { return ui::View(); }).waitUntil([&] { return model.phase() == AppModel::Phase::ready; });
    }

    /// In the room that the smallest window leaves to a screen.
    Driver show(const std::function<ui::View(AppModel*)>& screen) {
        return Driver([&] { return screen(&model); }, {774, 610});
    }

    NodeId node(std::string_view relative) { return model.result()->tree->node(TemporaryHome::path(relative)).value(); }

    std::vector<std::string> chosenTitles() { return mapped(model.selectionState(), &CleanupItem::title); }

    TestModel testModel{testApplication().scheduler()};
    AppModel& model = testModel.launch();
};
