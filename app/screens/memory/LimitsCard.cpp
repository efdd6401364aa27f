#include "app/model/AppModel.h"
#include "app/screens/memory/LimitEventText.h"
#include "app/screens/memory/MemoryCards.h"
#include "app/screens/memory/MemoryLists.h"
#include "app/screens/memory/MemoryNotices.h"
#include "app/screens/memory/VizColor.h"
#include "platform/system/Wording.h"
#include "platform/ui/Ui.h"

using namespace ui;
using LimitEvent = MemoryMonitor::LimitEvent;
using MemoryCard::inset;

namespace {

constexpr std::size_t recentEvents = 5;

View Problem(const std::string& text) {
    return Text(text).caption().color(VizColor::serious);
}

View LimitRow(AppModel* model, Item<MemoryLimit> limit, const EditLimit& editLimit) {
    const Memo status([=] { return model->memory.status(limit()); });
    const auto color = [=] { return status->footprint > limit->bytes ? VizColor::serious : Colors::secondary; };
    const auto whyItCannotAct = [=] {
        return limit->action == MemoryLimit::Action::warn ? std::nullopt : status->onlyTells;
    };
    const Column texts{.spacing = 1,
                       .items = {
                           Text([=] { return limit->name; }).medium().elide(),
                           Text([=] { return limitSummary(limit(), status()); }).caption().secondary(),
                           IfLet([=] { return status->pause; },
                                 [](const std::string& pause) { return Text(pause).caption().secondary(); }),
                           IfLet([=] { return status->unmatched; }, Problem),
                           IfLet(whyItCannotAct, [](const std::string& why) { return Problem(why + "."); }),
                       }};
    const Row row{.spacing = 12,
                  .items = {
                      Symbol("gauge.with.dots.needle.67percent", 16).color(color).width(22),
                      texts.fillWidth(),
                      Button("Edit…", [=] { editLimit(LimitTarget::of(limit(), status())); }).small().fixedSize(),
                  }};
    return row.padding(inset, 7);
}

View Recently(AppModel* model) {
    const View events =
        ForEach({[=] { return MemoryCard::first(model->memory.limitEvents(), recentEvents); }, &LimitEvent::id,
                 [=](Item<LimitEvent> event) { return LimitEventText(model, event); }});
    const Column lines{.spacing = 4, .items = {Text("Recently").caption().semibold().secondary(), events}};
    return MemoryCard::Divided(lines.padding(inset), 0);
}

View Settings(AppModel* model) {
    const auto reminder = [] {
        return Label("Limits only work while Sorrelwick is running.", "info.circle").caption().secondary();
    };
    const Column settings{
        .items = {
            // Without a tray the application quits with its last window, and says so if limits are set.
            model->canShowStatusItem()
                ? Toggle(Wording::local("Keep watching in the menu bar when the window is closed"),
                         {[=] { return model->keepInMenuBar(); }, [=](bool keep) { model->setKeepInMenuBar(keep); }})
                : View(),
            Toggle("Open Sorrelwick at login", {[=] { return model->memory.opensAtLogin(); },
                                                [=](bool opens) { model->memory.setOpensAtLogin(opens); }}),
            If([=] { return !model->memory.limits->empty() && !model->keepInMenuBar(); }, reminder),
        }};
    return settings.padding(inset);
}

} // namespace

View LimitsCard(AppModel* model, EditLimit editLimit) {
    const auto hasNoLimits = [=] { return model->memory.limits->empty(); };
    const View note = If([=] { return !hasNoLimits() && model->memory.notificationsOff(); },
                         [=] { return NotificationsOffNote(model).padding({.top = 4}); });
    const auto row = [=](Item<MemoryLimit> limit) {
        return MemoryCard::Divided(LimitRow(model, limit, editLimit), inset);
    };
    return MemoryCard::Stack({
        MemoryCard::Header("Memory limits",
                           "Keep a program under a limit: when it stays over it for half a minute, you're told, or "
                           "it's stopped or restarted fresh. Nothing with a window open is ever quit behind your back. "
                           "Add a limit from any row's ••• menu.",
                           note),
        Divider(),
        MemoryCard::EmptyText(hasNoLimits, "No limits yet."),
        ForEach({[=] { return model->memory.limits(); }, &MemoryLimit::key, row}),
        If([=] { return !model->memory.limitEvents->empty(); }, [=] { return Recently(model); }),
        Settings(model),
    });
}
