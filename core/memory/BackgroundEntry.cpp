#include "core/memory/BackgroundEntry.h"

#include "core/memory/MemoryLimit.h"
#include "core/processes/ProcessList.h"
#include "core/text/Format.h"
#include "platform/base/Collections.h"

#include <algorithm>
#include <utility>

BackgroundEntry::BackgroundEntry(MemoryConsumer consumer, Kind kind, std::vector<LaunchJobRef> jobs,
                                 std::optional<std::string> formula, std::vector<Reason> reasons, bool essential,
                                 std::optional<LaunchJobRef> ownJob)
    : consumer(std::move(consumer)), kind(kind), jobs(std::move(jobs)), ownJob(std::move(ownJob)),
      formula(std::move(formula)), reasons(std::move(reasons)), essential(essential),
      limitIdentity(MemoryLimit::identity(this->consumer, this->jobs)) {}

bool BackgroundEntry::isStrong(const Reason& reason) const {
    if (std::holds_alternative<Idle>(reason)) return kind != Kind::service && (consumer.isApp() || jobs.empty());
    return ::isStrong(reason);
}

std::vector<BackgroundEntry::Reason> BackgroundEntry::strongReasons() const {
    return filtered(reasons, [this](const Reason& reason) { return isStrong(reason); });
}

bool BackgroundEntry::inTerminal() const {
    return std::ranges::any_of(consumer.processes, &ProcessMemory::hasTerminal);
}

bool BackgroundEntry::probablyUnneeded() const {
    return !essential && !inTerminal() &&
           std::ranges::any_of(reasons, [this](const Reason& reason) { return isStrong(reason); });
}

bool BackgroundEntry::isPartOfMacOS() const {
    if (kind != Kind::managedByMacOS) return false;
    return (consumer.appPath && ProcessList::isAppleApp(*consumer.appPath)) ||
           std::ranges::any_of(jobs, &LaunchJobRef::isApples);
}

std::string_view rawValue(BackgroundEntry::Kind kind) {
    using enum BackgroundEntry::Kind;
    switch (kind) {
    case appWithoutWindows: return "appWithoutWindows";
    case menuBarApp: return "menuBarApp";
    case helpers: return "helpers";
    case agent: return "agent";
    case service: return "service";
    case tool: return "tool";
    case managedByMacOS: return "managedByMacOS";
    }
    std::unreachable();
}

std::optional<BackgroundEntry::Kind> backgroundKind(std::string_view text) {
    using enum BackgroundEntry::Kind;
    for (const auto kind : {appWithoutWindows, menuBarApp, helpers, agent, service, tool, managedByMacOS})
        if (rawValue(kind) == text) return kind;
    return std::nullopt;
}

std::string_view title(BackgroundEntry::Kind kind) {
    using enum BackgroundEntry::Kind;
    switch (kind) {
    case appWithoutWindows: return "Open without windows";
    case menuBarApp: return "Menu bar app";
    case helpers: return "Helpers of an app that's closed";
    case agent: return "Background agent";
    case service: return "Homebrew service";
    case tool: return "Command-line program";
    case managedByMacOS: return "Widget or extension macOS manages";
    }
    std::unreachable();
}

std::string text(const BackgroundEntry::Reason& reason) {
    using Entry = BackgroundEntry;
    return std::visit<std::string>(
        Overloaded{
            [](const Entry::AppNotOpen& app) { return app.name + " isn't open"; },
            [](Entry::Idle idle) { return "Idle for " + std::to_string(idle.days) + " days"; },
            [](Entry::OverLimit limit) { return "Over its " + Format::memory(limit.bytes) + " limit"; },
            [](Entry::Copies copies) { return std::to_string(copies.count) + " copies running"; },
            [](Entry::Updater) { return "Only checks for updates"; },
            [](Entry::LeftRunning) { return "Left running by a program that has closed"; },
            [](Entry::NoWindows) { return "No windows open"; },
            [](Entry::Heavy) { return "Uses a lot of memory"; },
        },
        reason);
}

bool isStrong(const BackgroundEntry::Reason& reason) {
    return std::holds_alternative<BackgroundEntry::AppNotOpen>(reason) ||
           std::holds_alternative<BackgroundEntry::Idle>(reason) ||
           std::holds_alternative<BackgroundEntry::OverLimit>(reason) ||
           std::holds_alternative<BackgroundEntry::Updater>(reason);
}
