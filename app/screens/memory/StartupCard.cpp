#include "app/model/AppModel.h"
#include "app/screens/memory/MemoryCards.h"
#include "app/screens/memory/MemoryLists.h"
#include "app/screens/memory/MemoryNotices.h"
#include "app/screens/memory/VizColor.h"
#include "core/text/Format.h"
#include "platform/system/Wording.h"
#include "platform/ui/Ui.h"

using namespace ui;
using namespace MemoryAction;
using Scope = BackgroundItem::Scope;

namespace {

View StateSymbol(const BackgroundItem& item) {
    if (item.isLeftover()) return Symbol("exclamationmark.circle.fill", 16).color(VizColor::warning);
    const char* whenOn = item.isRunning() ? "play.circle.fill" : "pause.circle";
    return Symbol(item.isDisabled ? "moon.circle" : whenOn, 16)
        .color(item.isRunning() ? Colors::accent : Colors::secondary);
}

std::vector<MenuItem> menu(AppModel* model, const BackgroundItem& item, const Confirm& confirm) {
    return {
        {"Stop Until Next Login", [=] { confirm(StopItem{item}); }, item.isRunning() && item.scope != Scope::daemon},
        {"Remove…", [=] { confirm(RemoveItems{{item}}); }, item.scope == Scope::userAgent},
        {Wording::local("Show in Finder"), [=] { model->revealAll({item.plistPath}); }},
    };
}

/// Which controls an item's row has.
enum class Offer { remove, turnOn, stopService, turnOff };

Offer offerFor(const BackgroundItem& item) {
    if (item.isLeftover() && item.scope == Scope::userAgent) return Offer::remove;
    if (item.isDisabled) return Offer::turnOn;
    return stopCommand(item) ? Offer::stopService : Offer::turnOff;
}

View Controls(AppModel* model, Offer offer, Item<BackgroundItem> item, const Confirm& confirm) {
    switch (offer) {
    case Offer::remove: return Button("Remove…", [=] { confirm(RemoveItems{{item()}}); }).small();
    case Offer::turnOn:
        return Button(item->needsPassword() ? "Turn On…" : "Turn On", [=] { confirm(TurnOnItem{item()}); }).small();
    case Offer::stopService:
        return Button([=] { return item->isRunning() ? "Stop Service…" : "Remove Service…"; },
                      [=] { confirm(StopService{item()}); })
            .small();
    case Offer::turnOff:
        return Row{.spacing = 12,
                   .items = {Button("Turn Off…", [=] { confirm(TurnOffItem{item()}); }).small(),
                             ActionsMenu([=] { return menu(model, item(), confirm); })}};
    }
    std::unreachable();
}

View StartupRow(AppModel* model, Item<BackgroundItem> item, const Confirm& confirm) {
    const auto path = [=] { return Format::path(item->program.value_or(item->plistPath)); };
    const auto status = [=] { return startupStatus(item(), footprintOf(item(), model->memory.consumers())); };
    const auto controls = [=](Offer offer) { return Controls(model, offer, item, confirm); };
    const Column texts{
        .spacing = 1,
        .items = {Text([=] { return item->label; }).medium().elide(), Text(path).caption().secondary().elide(Middle)}};
    const Row row{.spacing = 12,
                  .items = {
                      Switch(item, StateSymbol).width(22),
                      texts.fillWidth(),
                      Text(status).caption().secondary().fixedSize(),
                      Switch([=] { return offerFor(item()); }, controls).fixedSize().minWidth(116, Align::trailing),
                  }};
    return row.padding(MemoryCard::inset, 7);
}

constexpr std::string_view loginItemsText = "Apps that open at login are in System Settings → General → Login Items.";

View OpenLoginItems(AppModel* model) {
    return Button(Wording::local("Open Login Items"), [=] { openLoginItems(model); }).small();
}

View Footer(AppModel* model) {
    if (!hasLoginItems(model)) return {};
    const Row row{.items = {
                      Text(Wording::local(loginItemsText)).caption().secondary(),
                      Spacer(),
                      OpenLoginItems(model),
                  }};
    return row.padding(MemoryCard::inset);
}

/// Without launchd there are no background items to list, and only what opens at login has a place here.
View LoginItemsCard(AppModel* model) {
    if (!hasLoginItems(model)) return {};
    return MemoryCard::Stack(
        {MemoryCard::Header("Start automatically", Wording::local(loginItemsText), OpenLoginItems(model).fixedSize())});
}

} // namespace

View StartupCard(AppModel* model, Confirm confirm) {
    if (!model->memory.listsBackgroundItems()) return LoginItemsCard(model);
    return MemoryCard::Stack({
        MemoryCard::Header("Start automatically",
                           Wording::local("Background programs macOS starts at login or startup (Apple's own aren't "
                                          "listed). Turning one off stops it and keeps it from starting again, until "
                                          "you turn it back on here. System-wide ones need your password.")),
        Divider(),
        MemoryCard::EmptyText([=] { return model->memory.items->empty(); }, "No third-party background items."),
        ForEach({[=] { return model->memory.items(); }, &BackgroundItem::id,
                 [=](Item<BackgroundItem> item) { return StartupRow(model, item, confirm); }}),
        Footer(model),
    });
}
