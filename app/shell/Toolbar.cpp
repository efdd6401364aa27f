#include "app/shell/Toolbar.h"

#include "app/components/Components.h"
#include "app/model/AppModel.h"
#include "app/shell/Commands.h"
#include "core/text/Format.h"
#include "platform/base/Unicode.h"

using namespace ui;

namespace {

std::vector<MenuItem> scanMenu(AppModel* model) {
    auto items = mapped(model->scanTargets(), [=](const ScanTarget& target) {
        return MenuItem{
            .title = target.name, .action = [=] { model->prepareAndScan(target); }, .symbol = Commands::symbol(target)};
    });
    appendAll(items,
              std::vector<MenuItem>{
                  menuDivider,
                  {.title = "Choose Folder…", .action = [=] { Commands::scanFolder(model); }, .symbol = "folder"},
                  {.title = "Sample Data", .action = [=] { model->loadDemo(); }, .symbol = "sparkles"},
              });
    return items;
}

View ScanMenu(AppModel* model) {
    const auto name = [=] { return model->result() ? model->result()->target.name : "Scan"; };
    const auto symbol = [=] { return model->result() ? Commands::symbol(model->result()->target) : "magnifyingglass"; };
    return MenuButton(Label(name, symbol).elide(Middle), [=] { return scanMenu(model); }).help("Choose what to scan");
}

View ScanAge(AppModel* model) {
    const auto textAt = [=](Date now) {
        return "Scanned " + Unicode::lowercasedFirst(Format::relative(model->result()->tree->scanDate, now));
    };
    const State<Date> shownAt(model->scheduler().now());
    // Looked at twice a minute, but drawn again only when the words change. A little short of room, the words are cut
    // short rather than the toolbar made wider than the window.
    return Text([=] { return textAt(shownAt()); }).callout().secondary().elide().every(30, [=] {
        const Date now = model->scheduler().now();
        if (model->result() && textAt(now) != textAt(shownAt())) shownAt.set(now);
    });
}

/// Narrower than this, as beside the sidebar at a large scale, the toolbar leaves out the scan's age.
constexpr double roomForTheScanAge = 480;

View Controls(AppModel* model) {
    const auto hasResult = [=] { return model->result() != nullptr; };
    const State<bool> hasRoom(true);
    return Row{
        .spacing = 10,
        .items =
            {
                ScanMenu(model),
                If([=] { return model->isSample(); },
                   [] {
                       return NoteBadge("Sample data", Colors::accent)
                           .fixedSize()
                           .help("These files are made up, and can't be cleaned up.");
                   }),
                Spacer(),
                If([=] { return hasResult() && hasRoom(); }, [=] { return ScanAge(model); }),
                If(hasResult, [=] { return Button("Rescan", "arrow.clockwise", [=] { Commands::rescan(model); }); }),
            }}
        .padding(16, 0)
        .height(45)
        .onSize([=](Size size) { hasRoom.set(size.width >= roomForTheScanAge); });
}

View Banner(const std::string& symbol, Color color, const std::string& title, LiveText detail, View action) {
    const Row row{.items = {
                      Symbol(symbol, 14).color(color),
                      Text(title).semibold().fixedSize(),
                      Text(std::move(detail)).secondary().elide(),
                      Spacer(),
                      action.small(),
                  }};
    return Column{.spacing = 0,
                  .items = {row.callout().padding(16, 0).height(34).background(color.opacity(0.1)), Divider()}};
}

View RescanBanner(AppModel* model) {
    return Banner("arrow.uturn.backward", Colors::accent, "Items were put back.", "Scan again to see them here.",
                  Button("Scan Again", [=] { Commands::rescan(model); }));
}

std::string testModeDetail(const AppModel& model) {
    const std::string promise = "Nothing is moved, deleted or stopped.";
    const auto count = std::ssize(model.testLog());
    if (count == 0) return promise;
    return fmt::format("{} History lists the {} that would have run.", promise,
                       count == 1 ? "action" : Format::count(count) + " actions");
}

View TestModeBanner(AppModel* model) {
    const View turnOff = model->forcedTestMode ? Text("On for this launch").secondary().fixedSize()
                                               : Button("Turn Off", [=] { model->setTestMode(false); });
    return Banner(
        "testtube.2", Colors::purple, "Test mode", [=] { return testModeDetail(*model); }, turnOff);
}

} // namespace

View Toolbar(AppModel* model) {
    return Column{.spacing = 0,
                  .items = {
                      Controls(model),
                      Divider(),
                      If([=] { return model->testMode(); }, [=] { return TestModeBanner(model); }),
                      If([=] { return model->needsRescan() && model->result(); }, [=] { return RescanBanner(model); }),
                  }};
}
