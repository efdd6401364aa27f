#include "app/screens/memory/MemoryConfirmation.h"

#include "app/components/Presenting.h"
#include "app/model/AppModel.h"
#include "app/screens/memory/MemoryLists.h"
#include "core/memory/BackgroundAnalyzer.h"
#include "core/text/Format.h"
#include "core/text/Shell.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

using namespace MemoryAction;
using ui::DialogButton;
using ui::Role;

namespace {

constexpr std::string_view stopsUntilLogin = "Stops it until your next login (or until its app starts it again).";

std::string memoryOf(const MemoryConsumer& consumer) {
    return Format::memory(consumer.footprint);
}

std::string serviceName(const BackgroundItem& item) {
    return std::string(Strings::afterPrefix(item.label, BackgroundAnalyzer::homebrewPrefix).value_or(item.label));
}

std::string whatStoppingDoes(const BackgroundEntry& entry, const MemoryMonitor& monitor) {
    if (entry.kind == BackgroundEntry::Kind::service) {
        return "Stops the service until your next login. It stays set up in Homebrew; to stop it for good, use “Stop "
               "with Homebrew” in its ••• menu.";
    }
    if (isAppKind(entry.kind))
        return monitor.runningApp(entry.consumer) ? Wording::local("Quits it, like ⌘Q.")
                                                  : "Asks its processes to quit.";
    return std::string(entry.jobs.empty() ? "Asks it to quit, so it can finish what it's doing." : stopsUntilLogin);
}

std::string stopAllLine(const BackgroundEntry& entry) {
    const std::string line = fmt::format("{} ({})", entry.consumer.name, memoryOf(entry.consumer));
    const auto reasons = mapped(entry.strongReasons(), [](const auto& reason) { return text(reason); });
    return reasons.empty() ? line : line + " — " + Strings::joined(reasons, ", ");
}

// The message of each action.

std::string explain(const Stop& stop, const MemoryMonitor& monitor) {
    return fmt::format("{} It frees about {}.", whatStoppingDoes(stop.entry, monitor), memoryOf(stop.entry.consumer));
}

std::string explain(const StopAll& stop) {
    const std::span entries(stop.entries);
    const std::size_t named = std::min<std::size_t>(entries.size(), 10);
    auto lines = mapped(entries.first(named), stopAllLine);
    if (named < entries.size()) lines.push_back(fmt::format("…and {} more", entries.size() - named));
    return Wording::format(
        "{}\n\nFrees about {}. Apps are quit like ⌘Q, background agents and services are stopped until "
        "your next login, and other programs are asked to quit. Nothing is removed or turned off for "
        "good. Anything that changed since you looked (it opened a window, or ended and another program "
        "took its place) is left alone.",
        Strings::joined(lines, "\n"), Format::memory(totalFootprint(stop.entries)));
}

std::string explain(const ForceStop& stop) {
    return fmt::format("Ends {} immediately, without letting it save anything. Use this only if Stop didn't work.",
                       stop.entry.consumer.name);
}

std::string explain(const TurnOff& off) {
    std::string message = "It's stopped now and won't start again — not even after a restart — until you turn it back "
                          "on under Start automatically.";
    if (contains(off.entry.reasons, BackgroundEntry::Reason(BackgroundEntry::Updater())))
        message += " While it's off, its app won't update itself in the background; update it by opening the app or "
                   "its website.";
    return message;
}

std::string explain(const RestartJobs& restart) {
    const bool isService = restart.entry.kind == BackgroundEntry::Kind::service;
    return fmt::format("It's stopped and started again right away, which gives back memory it has piled up. {} it's "
                       "doing right now is interrupted.",
                       isService ? "Connections to it drop, and anything" : "Anything");
}

std::string explain(const QuitApp& quit) {
    return Wording::format("Asks it to quit, like ⌘Q — if something isn't saved, it asks you first. It frees about {}.",
                           memoryOf(quit.app));
}

constexpr std::string_view ifItDoesNotQuit =
    "If it hasn't quit within 10 minutes, it isn't opened again by itself; you can open it from here.";

std::string explain(const RestartApp& restart) {
    return Wording::format(
        "Quits it like ⌘Q — if something isn't saved, it asks you first — and opens it again once it has "
        "quit. That gives back the memory it has piled up (it uses {} now). {}",
        memoryOf(restart.app), ifItDoesNotQuit);
}

std::string explain(const RestartInBackground& restart) {
    return Wording::format(
        "Quits it like ⌘Q and opens it again once it has quit, which gives back the memory it has piled "
        "up (it uses {} now). If it has opened a window by then, it's left alone. {}",
        memoryOf(restart.entry.consumer), ifItDoesNotQuit);
}

std::string explain(const StopItem&) {
    return std::string(stopsUntilLogin);
}

std::string explain(const TurnOffItem& off) {
    std::string message = "It's stopped and won't start again until you turn it back on here.";
    if (off.item.needsPassword()) message += Wording::local(" It runs system-wide, so macOS asks for your password.");
    if (BackgroundAnalyzer::isUpdaterName(off.item.label))
        message += " Its app won't update itself in the background while it's off.";
    return message;
}

std::string explain(const TurnOnItem& on) {
    std::string message = "It can start again, and starts now.";
    if (on.item.needsPassword()) message += Wording::local(" macOS asks for your password.");
    return message;
}

std::string explain(const RemoveItems& remove) {
    if (std::ranges::all_of(remove.items, &BackgroundItem::isLeftover))
        return "They're stopped and their files go to the Trash. You can put them back from History.";
    return "This belongs to an app that's still installed — removing it can stop that app's updates or helper "
           "features. Its file goes to the Trash; you can put it back from History. Turning it off does the same "
           "without removing anything.";
}

std::string explain(const StopService& stop) {
    return fmt::format("Runs “{}” in Terminal. Homebrew stops the service and it no longer starts at login. Start it "
                       "again any time with “brew services start”.",
                       stopCommand(stop.item).value_or(""));
}

// The button of each action.

std::string warningOfPassword(std::string title, const BackgroundItem& item) {
    return item.needsPassword() ? title + " (asks for your password)" : title;
}

DialogButton button(AppModel* model, const Stop& stop) {
    return {isAppKind(stop.entry.kind) ? "Quit" : "Stop", [=] { model->memory.stop(stop.entry); }};
}

DialogButton button(AppModel* model, const StopAll& stop) {
    return {fmt::format("Stop {}", stop.entries.size()), [=] { model->memory.stopAll(stop.entries); }};
}

DialogButton button(AppModel* model, const ForceStop& stop) {
    return {"Force Stop", [=] { model->memory.forceStop(stop.entry); }, Role::destructive};
}

DialogButton button(AppModel* model, const TurnOff& off) {
    return {"Turn Off", [=] { model->memory.turnOff(off.entry); }};
}

DialogButton button(AppModel* model, const RestartJobs& restart) {
    return {"Restart", [=] { model->memory.restartFresh(restart.entry); }};
}

DialogButton button(AppModel* model, const QuitApp& quit) {
    return {"Quit", [=] { model->memory.quit(quit.app); }};
}

DialogButton button(AppModel* model, const RestartApp& restart) {
    return {"Restart", [=] { model->memory.restart(restart.app, {.activate = true}); }};
}

DialogButton button(AppModel* model, const RestartInBackground& restart) {
    return button(model, RestartJobs{restart.entry});
}

DialogButton button(AppModel* model, const StopItem& stop) {
    return {"Stop", [=] { model->memory.stop(stop.item); }};
}

DialogButton button(AppModel* model, const TurnOffItem& off) {
    return {warningOfPassword("Turn Off", off.item), [=] { model->memory.turnOff(off.item); }};
}

DialogButton button(AppModel* model, const TurnOnItem& on) {
    return {warningOfPassword("Turn On", on.item), [=] { model->memory.turnOn(on.item); }};
}

DialogButton button(AppModel* model, const RemoveItems& remove) {
    const auto run = [=] { model->removeBackgroundItems(remove.items); };
    if (model->testMode()) return {"Test Moving to Trash", run};
    return {"Move to Trash", run, Role::destructive};
}

DialogButton button(AppModel* model, const StopService& stop) {
    return {"Stop in Terminal", [=] {
                if (const auto command = stopCommand(stop.item)) model->runInTerminal(*command, false);
            }};
}

} // namespace

std::string confirmationID(const MemoryConfirmation& confirmation) {
    const Overloaded idOf{
        [](const Stop& a) { return "stop:" + a.entry.id(); },
        [](const StopAll& a) { return "stopAll:" + Strings::joined(mapped(a.entries, &BackgroundEntry::id), ","); },
        [](const ForceStop& a) { return "force:" + a.entry.id(); },
        [](const TurnOff& a) { return "off:" + a.entry.id(); },
        [](const RestartJobs& a) { return "restartJobs:" + a.entry.id(); },
        [](const QuitApp& a) { return "quitApp:" + a.app.id; },
        [](const RestartApp& a) { return "restartApp:" + a.app.id; },
        [](const RestartInBackground& a) { return "restartInBackground:" + a.entry.id(); },
        [](const StopItem& a) { return "stopItem:" + a.item.id(); },
        [](const TurnOffItem& a) { return "offItem:" + a.item.id(); },
        [](const TurnOnItem& a) { return "onItem:" + a.item.id(); },
        [](const RemoveItems& a) { return "remove:" + Strings::joined(mapped(a.items, &BackgroundItem::id), ","); },
        [](const StopService& a) { return "service:" + a.item.id(); },
    };
    return std::visit(idOf, confirmation);
}

std::string MemoryConfirmationText::title(const MemoryConfirmation& confirmation) {
    const Overloaded titleOf{
        [](const Stop& a) { return "Stop " + a.entry.consumer.name + "?"; },
        [](const StopAll& a) {
            return fmt::format("Stop {} background program{}?", a.entries.size(), a.entries.size() == 1 ? "" : "s");
        },
        [](const ForceStop& a) { return "Force stop " + a.entry.consumer.name + "?"; },
        [](const TurnOff& a) { return "Turn off " + a.entry.consumer.name + "?"; },
        [](const RestartJobs& a) { return "Restart " + a.entry.consumer.name + " fresh?"; },
        [](const QuitApp& a) { return "Quit " + a.app.name + "?"; },
        [](const RestartApp& a) { return "Restart " + a.app.name + "?"; },
        [](const RestartInBackground& a) { return "Restart " + a.entry.consumer.name + "?"; },
        [](const StopItem& a) { return "Stop " + a.item.label + "?"; },
        [](const TurnOffItem& a) { return "Turn off " + a.item.label + "?"; },
        [](const TurnOnItem& a) { return "Turn " + a.item.label + " back on?"; },
        [](const RemoveItems& a) {
            return a.items.size() == 1 ? "Remove “" + Strings::isolatedName(a.items.front().label) + "”?"
                                       : fmt::format("Remove {} background items?", a.items.size());
        },
        [](const StopService& a) { return "Stop the " + serviceName(a.item) + " service?"; },
    };
    return std::visit(titleOf, confirmation);
}

std::string MemoryConfirmationText::message(const MemoryConfirmation& confirmation, const MemoryMonitor& monitor,
                                            bool testMode) {
    std::string message = std::visit(Overloaded{[&](const Stop& stop) { return explain(stop, monitor); },
                                                [](const auto& action) { return explain(action); }},
                                     confirmation);
    if (testMode) message += "\n\nTest mode is on: nothing will actually be stopped — the log shows what would happen.";
    return message;
}

DialogButton confirmationButton(AppModel* model, const MemoryConfirmation& confirmation) {
    DialogButton made = std::visit([=](const auto& action) { return button(model, action); }, confirmation);
    made.action = asConfirmed(model, std::move(made.action));
    return made;
}

std::optional<std::string> stopCommand(const BackgroundItem& item) {
    if (item.scope != BackgroundItem::Scope::userAgent || !item.label.starts_with(BackgroundAnalyzer::homebrewPrefix))
        return std::nullopt;
    // Any program can write a property list, and a name such as "--all" would be taken for an option.
    const std::string name = serviceName(item);
    if (name.empty() || name.starts_with('-') || !Shell::isPlain(name, "@._+-")) return std::nullopt;
    return "brew services stop " + name;
}
