#include "app/model/AppModel.h"
#include "bench/ui/UiBench.h"
#include "core/text/Home.h"
#include "tests/support/ui/Driver.h"

#include <cmath>

namespace {

void showScreens(UiBench& bench) {
    using enum Screen;
    for (const Screen screen : {explore, videos, images, documents, audio, archives, installers, largeFiles, overview})
        bench.measure("show_" + Screens::id(screen), [&] { bench.show(screen); });
}

void hoverChart(UiBench& bench) {
    bench.model.explore(*bench.model.result()->tree->node(Home::path()));
    const ui::Rect chart = bench.driver.frame("Chart of *");
    const double radius = std::min(chart.width, chart.height) / 2;
    bench.measure("hover_chart", [&] {
        for (double turn = 0; turn < 1; turn += 0.005) {
            const double angle = 25 * turn;
            bench.driver.hoverAt(chart.center() +
                                 ui::Point{turn * radius * std::cos(angle), turn * radius * std::sin(angle)});
        }
    });
}

void browseCrowd(UiBench& bench) {
    const NodeId crowd = *bench.model.result()->tree->node(Home::path() + "/Crowd");
    bench.measure("enter_crowded_folder", [&] { bench.model.explore(crowd); });
    const ui::Point list = bench.driver.frame("Contents").center();
    bench.measure("scroll_crowded_folder", [&] {
        for (int step = 0; step < 100; ++step)
            bench.driver.scrollAt(list, 90);
    });
    bench.driver.clickAt(list);
    bench.measure("end_of_crowded_folder", [&] { bench.driver.press("End"); });
    bench.measure("tick_in_crowded_folder", [&] { bench.driver.press("Space"); });
}

void filterFiles(UiBench& bench) {
    bench.model.largeFilesPreset = LargeFileQuery{.minimumBytes = 1'000'000};
    bench.show(Screen::largeFiles);
    const ui::Point nameHeader = bench.driver.frame("Name").center();
    const ui::Point selectAll = bench.driver.frame("Select all").center();
    bench.measure("sort_files", [&] { bench.driver.clickAt(nameHeader); });
    bench.measure("select_all_files", [&] { bench.driver.clickAt(selectAll); });
    bench.driver.click("Filter by name or folder");
    bench.measure("type_in_file_filter", [&] {
        for (const char letter : std::string_view("some file-12"))
            bench.driver.type({letter});
    });
}

const UiBench::Part disk("disk", [](UiBench& bench) {
    showScreens(bench);
    hoverChart(bench);
    browseCrowd(bench);
    filterFiles(bench);
});

} // namespace
