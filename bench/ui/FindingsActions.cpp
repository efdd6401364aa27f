#include "app/model/AppModel.h"
#include "bench/ui/UiBench.h"
#include "core/text/Home.h"
#include "tests/support/ui/Driver.h"

#include <fmt/format.h>

namespace {

constexpr int groupCount = 4;
constexpr int projectsPerGroup = 500;
constexpr int findingsPerProject = 5;

FindingSection project(int group, int number) {
    const std::string name = fmt::format("project-{}-{}", group, number);
    FindingSection section{.id = name, .title = name, .subtitle = "~/Projects/" + name};
    for (int part = 0; part < findingsPerProject; ++part) {
        const std::string folder = fmt::format("Projects/{}/part-{}/node_modules", name, part);
        section.findings.push_back(Finding::make({.id = "project:" + folder,
                                                  .title = folder,
                                                  .subtitle = "~/" + folder,
                                                  .paths = {Home::path() + "/" + folder},
                                                  .bytes = 1'000'000 + 1'000 * number,
                                                  .tier = Tier::safe,
                                                  .recommended = true,
                                                  .note = "Inactive",
                                                  .explanation = "Installed again when it is needed."}));
    }
    return section;
}

/// 10,000 findings.
Report crowdedReport() {
    Report report;
    for (int number = 0; number < groupCount; ++number) {
        const std::string title = fmt::format("Group {}", number);
        FindingGroup group{title, title, "hammer", "Folders that tools make again."};
        for (int index = 0; index < projectsPerGroup; ++index)
            group.sections.push_back(project(number, index));
        report.groups.push_back(std::move(group));
    }
    return report;
}

const UiBench::Part findings("findings", [](UiBench& bench) {
    const auto original = bench.model.result();
    auto crowded = std::make_shared<ScanResult>(*original);
    crowded->developer = crowdedReport();
    bench.model.result = crowded;
    bench.model.setSelected(crowded->developer.findings(), true, Screens::title(Screen::developer));
    bench.driver.settle();

    const std::string firstRow = crowded->developer.groups[0].sections[0].findings[0].title;
    bench.measure("findings_show", [&] { bench.show(Screen::developer); });
    bench.measureClick("findings_expand_all", "Expand All");
    bench.measureClick("findings_untick_one", firstRow);
    bench.measureClick("findings_tick_one", firstRow);
    bench.measureClick("findings_deselect_all", "Deselect All");
    bench.measureClick("findings_select_safe", "Select Safe Items");

    const ui::Point list = bench.driver.frame(firstRow).center();
    bench.measure("findings_scroll", [&] { bench.driver.scrollAt(list, 120); });
    bench.measure("findings_scroll_far", [&] { bench.driver.scrollAt(list, 200'000); });
    bench.model.result = original;
});

} // namespace
