#include "app/model/AppModel.h"
#include "app/screens/memory/MemoryCards.h"
#include "app/screens/memory/VizColor.h"
#include "platform/system/Wording.h"
#include "platform/ui/Ui.h"

using namespace ui;

namespace {

using Advice = Item<MemoryAdvice>;

/// The elements with these ids, in the order of the ids. An id that matches nothing any more is skipped.
template <class T, class IdOf>
std::vector<T> resolved(const std::vector<std::string>& ids, const std::vector<T>& elements, IdOf idOf) {
    std::vector<T> found;
    for (const std::string& id : ids)
        if (const auto element = std::ranges::find(elements, id, idOf); element != elements.end())
            found.push_back(*element);
    return found;
}

View SeverityIcon(MemoryAdvice::Severity severity) {
    using enum MemoryAdvice::Severity;
    switch (severity) {
    case good: return Symbol("checkmark.circle.fill", 16).color(VizColor::good);
    case info: return Symbol("info.circle.fill", 16).secondary();
    case warning: return Symbol("exclamationmark.triangle.fill", 16).color(VizColor::warning);
    case serious: return Symbol("exclamationmark.octagon.fill", 16).color(VizColor::serious);
    }
    std::unreachable();
}

View AppMenu(Item<MemoryConsumer> shown, const Confirm& confirm) {
    const auto items = [=]() -> std::vector<MenuItem> {
        const MemoryConsumer app = shown();
        return {{"Restart " + app.name + "…", [=] { confirm(MemoryAction::RestartApp{app}); }},
                {"Quit " + app.name + "…", [=] { confirm(MemoryAction::QuitApp{app}); }}};
    };
    return MenuButton([=] { return shown->name; }, items);
}

View AppMenus(AppModel* model, Advice advice, const Confirm& confirm) {
    const Memo apps([=] {
        return filtered(resolved(advice->consumerIDs, model->memory.consumers(), &MemoryConsumer::id),
                        [=](const MemoryConsumer& app) {
                            return app.takesCloseRequests && model->memory.runningApp(app).has_value();
                        });
    });
    const auto menu = [=](Item<MemoryConsumer> app) { return AppMenu(app, confirm); };
    return Flow{.items = {ForEach({apps, &MemoryConsumer::id, menu})}}.shown([=] { return !apps->empty(); });
}

View StopUnneeded(AppModel* model, Advice advice, const Confirm& confirm) {
    const Memo entries([=] { return resolved(advice->consumerIDs, model->memory.background(), &BackgroundEntry::id); });
    return If([=] { return !entries->empty(); }, [=] { return MemoryCard::StopAllButton(entries, confirm).small(); });
}

View LeftoverButtons(AppModel* model, Advice advice, const Confirm& confirm) {
    const auto items = [=](bool usersOwn) {
        return filtered(resolved(advice->itemIDs, model->memory.items(), &BackgroundItem::id),
                        [=](const auto& item) { return (item.scope == BackgroundItem::Scope::userAgent) == usersOwn; });
    };
    const Memo own([=] { return items(true); });
    const Memo systemPaths([=] { return mapped(items(false), &BackgroundItem::plistPath); });
    const auto remove = [=] {
        return Button([=] { return own->size() == 1 ? "Remove It…" : "Remove " + std::to_string(own->size()) + "…"; },
                      [=] { confirm(MemoryAction::RemoveItems{own()}); });
    };
    const auto reveal = [=] {
        return Button(Wording::local("Show System Ones in Finder"), [=] { model->revealAll(systemPaths()); });
    };
    return Row{.items = {If([=] { return !own->empty(); }, remove), If([=] { return !systemPaths->empty(); }, reveal)}}
        .small();
}

View Actions(AppModel* model, MemoryAdvice::Kind kind, Advice advice, const Confirm& confirm) {
    using enum MemoryAdvice::Kind;
    switch (kind) {
    case healthy: return {};
    case restartMac:
        return Text(Wording::local("Save your work, then choose Restart from the Apple menu.")).caption().secondary();
    case heavyApps:
    case growing: return AppMenus(model, advice, confirm);
    case unneededBackground: return StopUnneeded(model, advice, confirm);
    case leftoverItems: return LeftoverButtons(model, advice, confirm);
    }
    std::unreachable();
}

View AdviceRow(AppModel* model, Advice advice, const Confirm& confirm) {
    const auto actions = [=](MemoryAdvice::Kind kind) { return Actions(model, kind, advice, confirm); };
    const Column texts{.spacing = 6,
                       .items = {
                           Text([=] { return advice->title; }).semibold(),
                           Text([=] { return advice->detail; }).callout().secondary(),
                           Switch([=] { return advice->kind; }, actions),
                       }};
    const View icon = Switch([=] { return advice->severity; }, SeverityIcon);
    return Row{.spacing = 12, .align = Align::top, .items = {icon.width(22), texts.fillWidth()}}.padding(
        MemoryCard::inset);
}

} // namespace

View AdviceCard(AppModel* model, Confirm confirm) {
    const auto row = [=](Advice advice) {
        const auto isNotLast = [=] {
            const auto& all = model->memory.advice();
            return !all.empty() && all.back().id != advice->id;
        };
        return MemoryCard::Divided(AdviceRow(model, advice, confirm), 46, isNotLast);
    };
    return MemoryCard::Stack({
        Text("What would help").headline().padding(MemoryCard::inset),
        Divider(),
        ForEach({[=] { return model->memory.advice(); }, &MemoryAdvice::id, row}),
    });
}
