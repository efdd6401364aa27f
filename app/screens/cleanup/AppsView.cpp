#include "app/screens/cleanup/AppsView.h"

#include "app/components/Components.h"
#include "app/components/Presenting.h"
#include "app/model/AppModel.h"
#include "app/model/SnapshotNotification.h"
#include "app/screens/cleanup/AppTable.h"
#include "app/screens/cleanup/FindingGroupCard.h"
#include "app/screens/cleanup/FindingMenu.h"
#include "app/screens/cleanup/UninstallSheet.h"
#include "core/text/Format.h"
#include "platform/base/Unicode.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

using namespace ui;

namespace AppTable {

namespace {

bool ascends(const InstalledApp& a, const InstalledApp& b, int column) {
    switch (column) {
    case name: return Unicode::naturalOrder(a.name, b.name) < 0;
    case appBytes: return a.appBytes < b.appBytes;
    case dataBytes: return a.dataBytes() < b.dataBytes();
    case lastUsed: return a.lastUsed < b.lastUsed;
    default: return a.totalBytes() < b.totalBytes();
    }
}

} // namespace

std::vector<InstalledApp> rows(const std::vector<InstalledApp>& apps, std::string_view search, SortOrder order) {
    const std::string wanted = Unicode::caseless(search);
    auto kept = filtered(apps, [&](const InstalledApp& app) { return Unicode::caseless(app.name).contains(wanted); });
    std::ranges::stable_sort(kept, [&](const InstalledApp& a, const InstalledApp& b) {
        return order.descending ? ascends(b, a, order.column) : ascends(a, b, order.column);
    });
    return kept;
}

bool isLongUnused(const InstalledApp& app, Date now) {
    return app.lastUsed && *app.lastUsed < now - 365 * Dates::day;
}

} // namespace AppTable

namespace {

enum class Tab { installed, leftovers };

/// What the screen remembers, also from one tab to the other.
struct AppsState {
    State<Tab> tab{Tab::installed};
    State<SortOrder> sortOrder{SortOrder{.column = AppTable::total, .descending = true}};
    State<Keys> selection;
    State<std::optional<InstalledApp>> uninstalling;
    State<bool> leftoversExpanded{true};
    State<std::string> search;
};

View nameCell(Item<InstalledApp> app) {
    // The blank keeps the second line's height, so that all rows are alike.
    const auto version = [=] { return app->version ? "Version " + *app->version : " "; };
    const Column texts{.spacing = 1, .items = {Text([=] { return app->name; }), Text(version).caption().secondary()}};
    return Row{.spacing = 10, .items = {FileIcon(app->path, false, 24), texts}};
}

View lastUseCell(const InstalledApp& app, Date now) {
    const std::string when = Format::relative(app.lastUsed, now);
    if (!AppTable::isLongUnused(app, now)) return Text(when).secondary();
    const std::string warning = "Not opened for more than a year";
    const View text = Text(when).accessibleName(warning + ", last opened " + when);
    return Row{.spacing = 4, .items = {Symbol("clock.badge.exclamationmark"), text}}
        .color(Colors::orange)
        .help(warning);
}

View appRow(AppModel* model, Item<InstalledApp> app, State<std::optional<InstalledApp>> uninstalling) {
    const View uninstall =
        Button("Uninstall…", [=] { uninstalling.set(app()); })
            .small()
            .disabled([=] { return !app->canRemove; })
            .help([=] {
                return app->canRemove ? std::string("Remove the app and its data") : Wording::local("Built into macOS");
            })
            .accessibleName([=] { return "Uninstall " + app->name + "…"; });
    const auto lastUse = [=](const std::optional<Date>&) { return lastUseCell(app(), model->scheduler().now()); };
    return Cells({
        nameCell(app),
        Text([=] { return Format::bytes(app->appBytes); }).tabular().secondary(),
        Text([=] { return app->dataBytes() < 1 ? "–" : Format::bytes(app->dataBytes()); }).tabular().secondary(),
        Text([=] { return Format::bytes(app->totalBytes()); }).tabular().medium(),
        Row{.items = {Switch([=] { return app->lastUsed; }, lastUse)}},
        uninstall,
    });
}

std::vector<MenuItem> appMenu(AppModel* model, const InstalledApp& app, const AppsState& state) {
    return {
        {.title = "Uninstall…", .action = [=] { state.uninstalling.set(app); }, .enabled = app.canRemove},
        showInFinderItem(model, app.path),
        openInExploreItem(model, app.path),
    };
}

std::vector<TableColumn> appColumns() {
    const auto figures = [](const char* title, double width) {
        return TableColumn{.title = title, .width = width, .align = Align::trailing, .descendingFirst = true};
    };
    return {
        {.title = "Name"},
        figures("App", 74),
        figures("Data", 74),
        figures("Total", 74),
        {.title = "Last Opened", .width = 124, .align = Align::trailing},
        {.width = 100, .align = Align::trailing, .sortable = false},
    };
}

View appTable(AppModel* model, const AppsState& state) {
    const Memo rows([=] { return AppTable::rows(model->result()->apps.apps, state.search(), state.sortOrder()); });
    const auto firstOf = [=](const Keys& keys) {
        return firstWhere(rows(), [&](const InstalledApp& app) { return keys.contains(app.path); });
    };
    const auto activate = [=](const std::string& key) {
        const InstalledApp* app = firstOf(state.selection->contains(key) ? state.selection() : Keys{key});
        if (app && app->canRemove) state.uninstalling.set(*app);
    };
    const auto menu = [=](const Keys& keys) {
        const InstalledApp* app = firstOf(keys);
        return app ? appMenu(model, *app, state) : std::vector<MenuItem>();
    };
    const auto row = [=](Item<InstalledApp> app) { return appRow(model, app, state.uninstalling); };
    return Table{.columns = appColumns(),
                 .sort = state.sortOrder,
                 .list = {.rows = {rows, &InstalledApp::path, row},
                          .selection = state.selection,
                          .onActivate = activate,
                          .menu = menu,
                          .name = "Installed Apps"}};
}

View installedTab(AppModel* model, const AppsState& state) {
    const Row searchRow{
        .items = {
            SearchField("Search apps", state.search).width(260),
            Spacer(),
            Text(Wording::local("Sizes include each app's data in your Library folder.")).caption().secondary(),
        }};
    const View table = Card(appTable(model, state).fillAvailableSpace(), 0, true);
    return Column{.spacing = 10, .items = {searchRow, table}}.padding({.leading = 24, .bottom = 16, .trailing = 24});
}

View leftoversTab(AppModel* model, State<bool> isExpanded) {
    const auto leftovers = [=] { return SharedGroup(model->result(), &model->result()->apps.leftovers); };
    const auto none = [] {
        return EmptyState("checkmark.seal", "No leftovers found",
                          Wording::local("Nothing from uninstalled apps was found in your Library folder."))
            .height(300);
    };
    const auto card = [=] {
        return pageStyle(FindingGroupCard(model, leftovers, Screens::title(Screen::apps), isExpanded));
    };
    return Scroll(Column{.items = {If([=] { return leftovers()->isEmpty(); }, none, card)}});
}

/// Where apps are no bundles, as on this desktop, the list of installed ones stays empty and is not offered.
bool hasInstalledApps(AppModel* model) {
    return !model->result()->apps.apps.empty();
}

View header(AppModel* model, State<Tab> tab) {
    const std::vector<Option<Tab>> tabs{
        {Tab::installed, [=] { return fmt::format("Installed Apps ({})", model->result()->apps.apps.size()); }},
        {Tab::leftovers,
         [=] { return fmt::format("Leftovers ({})", model->result()->apps.leftovers.sections.size()); }},
    };
    return PageHeader(Screens::title(Screen::apps),
                      Wording::local("Remove apps together with everything they keep in your Library folder, and "
                                     "clean up what uninstalled apps left behind."),
                      If([=] { return hasInstalledApps(model); },
                         [=] { return Picker<Tab>("Show", tab, tabs, PickerStyle::segmented); }))
        .padding({.top = 24, .leading = 24, .bottom = 12, .trailing = 24});
}

std::optional<InstalledApp> appForScreenshot(const std::vector<InstalledApp>& apps) {
    if (apps.empty()) return std::nullopt;
    const auto favourite = std::ranges::find(apps, "Slack", &InstalledApp::name);
    return favourite != apps.end() ? *favourite : apps.front();
}

View page(AppModel* model) {
    const AppsState state;
    const auto tabContent = [=](Tab tab) {
        return tab == Tab::installed ? installedTab(model, state) : leftoversTab(model, state.leftoversExpanded);
    };
    const auto closeSheet = [=] { state.uninstalling.set(std::nullopt); };
    const auto sheet = [=] {
        return IfLet(state.uninstalling,
                     [=](const InstalledApp& app) { return UninstallSheet(model, app, closeSheet); });
    };
    const auto openSheet = [=](const std::string&) {
        if (model->result()) state.uninstalling.set(appForScreenshot(model->result()->apps.apps));
    };
    const auto shownTab = [=] { return hasInstalledApps(model) ? state.tab() : Tab::leftovers; };
    return Column{.spacing = 0, .items = {header(model, state.tab), Switch(shownTab, tabContent), CleanupBar(model)}}
        .sheet(whileSet(state.uninstalling), sheet)
        .keep(std::make_shared<SnapshotObserver>(SnapshotNotification::snapshotUninstall, openSheet));
}

} // namespace

View AppsView(AppModel* model) {
    return If([=] { return model->result() != nullptr; }, [=] { return page(model); });
}
