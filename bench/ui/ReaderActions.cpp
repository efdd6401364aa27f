#include "app/model/AppModel.h"
#include "bench/Benchmark.h"
#include "bench/ui/UiBench.h"
#include "core/text/Home.h"
#include "platform/ui/nodes/Host.h"
#include "tests/support/ui/Driver.h"

#include <QAccessible>
#include <QWidget>

#include <fmt/format.h>

namespace {

/// What a screen reader does on opening a screen: every element's name, role and place in its parent, as the
/// accessibility bus asks for them, one call at a time. Answers how many elements there were.
int walk(QAccessibleInterface& window) {
    int count = 0;
    std::vector<QAccessibleInterface*> left{&window};
    while (!left.empty()) {
        QAccessibleInterface* parent = left.back();
        left.pop_back();
        for (int index = 0; index < parent->childCount(); ++index) {
            QAccessibleInterface* child = parent->child(index);
            if (!child) continue;
            (void)child->text(QAccessible::Name);
            (void)child->role();
            (void)child->parent()->indexOfChild(child);
            ++count;
            left.push_back(child);
        }
    }
    return count;
}

const UiBench::Part reader("reader", [](UiBench& bench) {
    const FileTree& tree = *bench.model.result()->tree;
    const auto crowd = tree.childRange(*tree.node(Home::path() + "/Crowd"));
    for (const std::size_t rows : {1'000, 10'000}) {
        std::vector<Finding> findings;
        for (const NodeId node : crowd) {
            if (findings.size() == rows) break;
            const std::string path = tree.path(node);
            findings.push_back(Finding::make(
                {.id = "large:" + path, .title = tree.name(node), .paths = {path}, .bytes = tree.size(node)}));
        }
        ScanResult crowded = *bench.model.result();
        crowded.developer = Report({{.id = "many", .sections = {{.id = "many", .findings = findings}}}});
        bench.model.finishScan(std::move(crowded));
        bench.model.clearSelection();
        bench.model.setSelected(findings, true, Screens::title(Screen::developer));
        bench.show(Screen::cleanup);

        QAccessibleInterface& window =
            *QAccessible::queryAccessibleInterface(&bench.driver.window().host().surface().widget());
        int elements = 0;
        const Seconds took = timed([&] { elements = walk(window); });
        fmt::print("reader_walk_{}_rows_ms={:.1f}\nreader_walk_{}_rows_elements={}\n", rows, took * 1000, rows,
                   elements);
    }
});

} // namespace
