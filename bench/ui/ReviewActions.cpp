#include "app/model/AppModel.h"
#include "bench/ui/UiBench.h"
#include "core/text/Home.h"
#include "tests/support/ui/Driver.h"

#include <fmt/format.h>

namespace {

constexpr std::size_t entryCount = 10'000;

/// A finding for each of that many files of the scan. Every other one is a "render", for the filter to find.
std::vector<Finding> manyFindings(const FileTree& tree) {
    std::vector<Finding> findings;
    for (const NodeId node : tree.childRange(*tree.node(Home::path() + "/Crowd"))) {
        if (findings.size() == entryCount) break;
        const std::string path = tree.path(node);
        findings.push_back(
            Finding::make({.id = "large:" + path,
                           .title = fmt::format("{} {}", node % 2 ? "Render" : "Export", tree.name(node)),
                           .paths = {path},
                           .bytes = tree.size(node),
                           .tier = Tier::safe}));
    }
    return findings;
}

void measureScrolling(UiBench& bench, std::string_view name, const Target& row) {
    const ui::Point list = bench.driver.frame(row).center();
    bench.measure(name, [&] {
        for (const double distance : {90, -90})
            for (int step = 0; step < 50; ++step)
                bench.driver.scrollAt(list, distance);
    });
}

const UiBench::Part review("review", [](UiBench& bench) {
    ScanResult crowded = *bench.model.result();
    const std::vector<Finding> findings = manyFindings(*crowded.tree);
    crowded.developer = Report({{.id = "many", .sections = {{.id = "many", .findings = findings}}}});
    bench.model.finishScan(std::move(crowded));
    bench.model.clearSelection();
    bench.model.setSelected(findings, true, Screens::title(Screen::developer));

    bench.measure("review_show", [&] { bench.show(Screen::cleanup); });
    measureScrolling(bench, "review_scroll", "Safe");
    bench.measureClick("review_keep_one", "Keep this");

    bench.driver.click("Filter, e.g.*");
    bench.measure("review_type_in_filter", [&] { bench.driver.type("render"); });
    bench.measureClick("review_remove_matching", "Remove Matching*");

    bench.measureClick("review_show_suggestions", "All suggestions");
    bench.measureClick("review_select_matching", "Select All Matching*");
    bench.measureClick("review_untick_one", "Safe");
    bench.measureClick("review_tick_one", "Safe");
    bench.measureClick("review_deselect_matching", "Deselect Matching");
});

const UiBench::Part history("history", [](UiBench& bench) {
    CleanupSession session{.date = Dates::now()};
    for (const Finding& finding : manyFindings(*bench.model.result()->tree))
        session.records.push_back({.title = finding.title,
                                   .originalPath = finding.paths.front(),
                                   .trashedPath = "/nowhere/" + finding.title,
                                   .bytes = finding.bytes,
                                   .outcome = CleanupRecord::Outcome::trashed});
    bench.model.history.set({std::move(session)});

    bench.measure("history_show", [&] { bench.show(Screen::history); });
    bench.measureClick("history_open_session", "* in the Trash");
    measureScrolling(bench, "history_scroll", "In Trash");
    bench.model.history.set({});
});

} // namespace
