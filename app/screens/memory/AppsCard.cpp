#include "app/components/Components.h"
#include "app/components/ShowAllButton.h"
#include "app/model/AppModel.h"
#include "app/screens/memory/MemoryCards.h"
#include "app/screens/memory/MemoryLists.h"
#include "app/screens/memory/VizColor.h"
#include "core/memory/BackgroundAnalyzer.h"
#include "core/text/Describe.h"
#include "core/text/Format.h"
#include "platform/system/Windows.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

using namespace ui;

namespace {

using App = Item<MemoryConsumer>;

constexpr std::size_t rowsAtFirst = 10;

LimitIdentity identityOf(const MemoryConsumer& app, const MemoryMonitor& monitor) {
    return MemoryLimit::identity(app, BackgroundAnalyzer::jobs(app, monitor.jobsByPID()));
}

std::vector<MenuItem> menu(AppModel* model, const MemoryConsumer& app, const Confirm& confirm,
                           const EditLimit& editLimit) {
    std::vector<MenuItem> items;
    if (model->memory.runningApp(app) && app.takesCloseRequests) {
        items = {{"Restart…", [=] { confirm(MemoryAction::RestartApp{app}); }},
                 {"Quit…", [=] { confirm(MemoryAction::QuitApp{app}); }},
                 menuDivider};
    }
    items.push_back({"Limit Memory…", [=] { editLimit(LimitTarget::of(app, identityOf(app, model->memory))); }});
    items.push_back({Wording::local("Show in Finder"), [=] { model->revealAll({*app.appPath}); }, app.isApp()});
    return items;
}

/// One sentence for the apps that can't be asked to quit here.
std::optional<std::string> unclosableNote(const std::vector<MemoryConsumer>& apps) {
    std::vector<std::string> names;
    for (const MemoryConsumer& app : apps)
        if (app.isApp() && !app.takesCloseRequests) names.push_back(app.name);
    if (names.empty()) return std::nullopt;
    return fmt::format("{} can't be quit or restarted from here: {}.", describeList(names),
                       Windows::whyWindowsCantBeClosed());
}

View GrowthLabel(App app) {
    const Memo growth([=] { return growthText(app()); });
    return If([=] { return !growth->empty(); },
              [=] {
                  return Label(growth, "arrow.up.right")
                      .caption()
                      .secondary()
                      .fixedSize()
                      .help("Growth since this window started watching");
              });
}

View LimitBadge(AppModel* model, App app) {
    return IfLet([=] { return model->memory.limitApplyingTo(identityOf(app(), model->memory)); },
                 [=](const MemoryLimit& limit) {
                     const auto color = [=] {
                         return app->footprint > limit.bytes ? VizColor::serious : Colors::secondary;
                     };
                     return NoteBadge("Limit " + Format::memory(limit.bytes), color).fixedSize();
                 });
}

/// Where the card is narrow, the growth and the limit go under the name rather than before the bar.
View RunningAppRow(AppModel* model, App app, Live<double> largest, Live<bool> isRoomy, const Confirm& confirm,
                   const EditLimit& editLimit) {
    const Column texts{
        .spacing = 1,
        .items = {
            Row{.spacing = 6,
                .items = {Text([=] { return app->name; }).medium().elide(),
                          Text([=] { return app->runBy; }).secondary().fixedSize().shown([=] {
                              return !app->runBy.empty();
                          })}},
            Text([=] { return appDetail(app(), model->memory.snapshot()->date); }).caption().secondary().elide(),
            If([=] { return !isRoomy(); },
               [=] {
                   return Flow{.spacing = 6, .rowSpacing = 3, .items = {GrowthLabel(app), LimitBadge(model, app)}}
                       .padding({.top = 2});
               }),
        }};
    // A program without an icon keeps the room for one, so that the names line up.
    const auto icon = [](const std::optional<std::string>& path) {
        return path ? FileIcon(*path, false, 24) : Spacer().width(24);
    };
    const Row row{.spacing = 12,
                  .items = {
                      Switch([=] { return app->appPath; }, icon),
                      texts.fillWidth(),
                      If(isRoomy, [=] { return GrowthLabel(app); }),
                      If(isRoomy, [=] { return LimitBadge(model, app); }),
                      MemoryCard::Footprint([=] { return app->footprint; }, std::move(largest), 110, 76),
                      ActionsMenu([=] { return menu(model, app(), confirm, editLimit); }).accessibleHint([=] {
                          return app->name + ", " + Format::memory(app->footprint);
                      }),
                  }};
    return row.padding(MemoryCard::inset, 7).hoverHighlight();
}

} // namespace

View AppsCard(AppModel* model, Confirm confirm, EditLimit editLimit) {
    const State<bool> showAllApps;
    const Memo apps([=] { return shownApps(model->memory.apps()); });
    const auto count = [=] { return apps->size(); };
    const auto largest = [=] { return apps->empty() ? 1.0 : static_cast<double>(apps->front().footprint); };
    const auto visible = [=] { return MemoryCard::first(apps(), showAllApps() ? count() : rowsAtFirst); };
    const State<bool> isRoomy(true);
    const auto row = [=](App app) { return RunningAppRow(model, app, largest, isRoomy, confirm, editLimit); };
    return MemoryCard::Stack(
               {
                   MemoryCard::Header(
                       "Apps you're using",
                       "Open apps with windows, each with its helper processes and the web pages it shows."),
                   Divider(),
                   LazyColumn({visible, &MemoryConsumer::id, row}, 0, 45),
                   If([=] { return count() > rowsAtFirst; }, [=] { return ShowAllButton(showAllApps, count); }),
                   IfLet([=] { return unclosableNote(apps()); },
                         [](const std::string& note) {
                             return Label(note, "info.circle").caption().secondary().padding(MemoryCard::inset, 10);
                         }),
               })
        .onSize([=](Size size) { isRoomy.set(size.width >= MemoryCard::roomyWidth); });
}
