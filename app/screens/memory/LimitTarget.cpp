#include "app/screens/memory/LimitTarget.h"

#include "app/screens/memory/MemoryLists.h"
#include "platform/base/Collections.h"
#include "platform/system/Wording.h"

using Action = MemoryLimit::Action;
using KeyKind = MemoryLimit::KeyKind;

namespace {

constexpr std::uint64_t defaultSize = 1ULL << 30;

constexpr std::string_view whatTellingDoes = "When it stays over the limit for half a minute, you get a notification "
                                             "(at most one every half hour), and it shows on this page";
constexpr std::string_view whatStoppingDoes =
    "It's stopped when it stays over the limit for half a minute (apps are quit like ⌘Q), until your next login at "
    "most. Each time it runs it's asked only once; while it stays over after that, you're told every half hour. "
    "Anything with a window open, however small, or running in a Terminal window is never stopped: you're told "
    "instead, as you are when stopping it doesn't work.";
constexpr std::string_view whatRestartingDoes =
    "It's restarted fresh when it stays over the limit for half a minute, which gives back memory it piled up. Each "
    "time it runs it's asked only once; while it stays over after that, you're told every half hour. An app is quit "
    "like ⌘Q and opened again once it has quit; if it hasn't quit within 10 minutes, it's left for you to open. "
    "Anything with a window open is never restarted: you're told instead, as you are when restarting it doesn't work.";
constexpr std::string_view hiddenWindowsCaveat =
    " Many apps keep a hidden window open, which macOS doesn't tell apart from a minimized one: such an app counts as "
    "in use, so for it this limit can only tell you.";

/// The first size that leaves a quarter to spare, or else the largest.
std::uint64_t sizeAbove(std::uint64_t footprint) {
    const auto* size = firstWhere(LimitTarget::sizes, [=](auto each) { return each > footprint + footprint / 4; });
    return size ? *size : LimitTarget::sizes.back();
}

} // namespace

LimitTarget LimitTarget::of(const BackgroundEntry& entry) {
    LimitTarget target = of(entry.consumer, entry.limitIdentity);
    target.isApp = isAppKind(entry.kind);
    target.canRestart = target.isApp || !entry.jobs.empty();
    return target;
}

LimitTarget LimitTarget::of(const MemoryConsumer& consumer, const LimitIdentity& identity) {
    const KeyKind kind = MemoryLimit::kind(identity.key);
    LimitTarget target{.key = identity.key,
                       .name = consumer.name,
                       .current = consumer.footprint,
                       .isApp = consumer.isApp(),
                       .canRestart = consumer.isApp() || kind == KeyKind::job,
                       .isCommand = kind == KeyKind::command,
                       .file = identity.name,
                       .folder = identity.folder};
    if (identity.isPrecise)
        target.command = identity.command;
    else
        target.onlyTells = MemoryMonitor::onlyTells(MemoryLimit::Match::exact, identity);
    if (auto unclosable = MemoryMonitor::onlyTells(consumer)) target.onlyTells = std::move(unclosable);
    return target;
}

LimitTarget LimitTarget::of(const MemoryLimit& limit, const MemoryMonitor::LimitStatus& status) {
    const KeyKind kind = MemoryLimit::kind(limit.key);
    const LimitIdentity identity = status.identity.value_or(LimitIdentity());
    const auto program = MemoryLimit::program(limit.key);
    return {.key = limit.key,
            .name = limit.name,
            .current = status.footprint,
            .isApp = kind == KeyKind::app,
            .canRestart = kind == KeyKind::app || kind == KeyKind::job,
            .onlyTells = status.onlyTells,
            .isCommand = kind == KeyKind::command,
            .command = identity.isPrecise ? identity.command : std::nullopt,
            .file = identity.name.value_or(limit.name),
            .folder = program && program->folder ? program->folder : identity.folder,
            .existing = limit};
}

std::vector<Action> LimitTarget::actions() const {
    if (onlyTells) return {Action::warn};
    return filtered(MemoryLimit::allActions, [&](Action action) { return action != Action::restart || canRestart; });
}

MemoryLimit LimitTarget::proposal(const std::optional<MemoryLimit>& stored) const {
    MemoryLimit limit{key, name, defaultSize, Action::warn};
    if (stored) {
        limit.bytes = stored->bytes;
        limit.action = stored->action;
    } else if (current) {
        limit.bytes = sizeAbove(*current);
        if (!isApp) limit.action = canRestart ? Action::restart : Action::stop;
    }
    if (!contains(actions(), limit.action)) limit.action = Action::warn;
    return limit;
}

std::string LimitTarget::explanation(Action action, bool keepInMenuBar) const {
    if (action == Action::warn) return std::string(whatTellingDoes).append(menuBarEnding(keepInMenuBar));
    std::string text = Wording::local(action == Action::stop ? whatStoppingDoes : whatRestartingDoes);
    if (isApp) text += Wording::local(hiddenWindowsCaveat);
    return text;
}

std::string menuBarEnding(bool keepInMenuBar) {
    return keepInMenuBar ? Wording::local(" and in the menu bar.") : ".";
}

std::string abbreviatingHome(std::string_view command, std::string_view home) {
    constexpr std::string_view beforeAPath = " '\"=:,";
    if (home.size() <= 1) return std::string(command);
    const std::string inHome = std::string(home) + "/";
    std::string result;
    for (std::size_t at = 0; at < command.size();) {
        const bool abbreviates =
            command.substr(at).starts_with(inHome) && (at == 0 || beforeAPath.contains(command[at - 1]));
        result += abbreviates ? '~' : command[at];
        at += abbreviates ? home.size() : 1;
    }
    return result;
}
