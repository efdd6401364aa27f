#include "app/screens/memory/MemoryLists.h"

#include "core/text/Format.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

namespace {

constexpr std::uint64_t smallestListedEntry = 10'000'000;
constexpr std::uint64_t smallestListedApp = 20'000'000;
constexpr std::int64_t smallestShownGrowth = 200'000'000;
constexpr Seconds shortestWatchForGrowth = 120;

std::string processCount(const MemoryConsumer& consumer) {
    return consumer.pids.size() == 1 ? "1 process" : fmt::format("{} processes", consumer.pids.size());
}

std::string dotted(const std::vector<std::string>& parts) {
    return Strings::joined(parts, " · ");
}

} // namespace

bool isAppKind(BackgroundEntry::Kind kind) {
    return kind == BackgroundEntry::Kind::appWithoutWindows || kind == BackgroundEntry::Kind::menuBarApp;
}

std::uint64_t totalFootprint(const std::vector<BackgroundEntry>& entries) {
    return sumOf(entries, [](const BackgroundEntry& entry) { return entry.consumer.footprint; });
}

BackgroundListing BackgroundListing::of(const std::vector<BackgroundEntry>& entries) {
    BackgroundListing listing;
    for (const BackgroundEntry& entry : entries) {
        const std::uint64_t footprint = entry.consumer.footprint;
        const bool isUnneeded = entry.probablyUnneeded();
        if (footprint < smallestListedEntry && !isUnneeded) continue;
        if (entry.isPartOfMacOS()) {
            listing.macOSShare += footprint;
            continue;
        }
        listing.listed.push_back(entry);
        if (isUnneeded) listing.unneeded.push_back(entry);
        listing.largest = std::max(listing.largest, static_cast<double>(footprint));
    }
    return listing;
}

std::string BackgroundListing::subtitle() const {
    const std::string share =
        macOSShare == 0 ? "" : ", " + Format::memory(macOSShare) + " of it widgets and extensions of Apple's apps";
    return Wording::format(
        "Things you don't see: apps without windows, menu bar apps, helpers of closed apps, background "
        "agents and programs — {} together{}. Parts of macOS aren't listed.",
        Format::memory(totalFootprint(listed) + macOSShare), share);
}

std::string BackgroundListing::unneededTitle() const {
    return fmt::format("{} {} probably not needed — {}", unneeded.size(), unneeded.size() == 1 ? "is" : "are",
                       Format::memory(totalFootprint(unneeded)));
}

std::string backgroundDetail(const BackgroundEntry& entry, Date now) {
    const MemoryConsumer& consumer = entry.consumer;
    std::vector parts{Wording::local(title(entry.kind))};
    if (entry.ownJob) parts.push_back(entry.ownJob->label);
    if (consumer.isApp())
        parts.push_back(processCount(consumer));
    else if (const ProcessMemory* root = consumer.root())
        parts.push_back(fmt::format("process {}", root->pid));
    if (consumer.started) parts.push_back("running for " + Format::duration(now - *consumer.started));
    return dotted(parts);
}

std::vector<MemoryConsumer> shownApps(const std::vector<MemoryConsumer>& apps) {
    return filtered(apps, [](const MemoryConsumer& app) { return app.footprint >= smallestListedApp; });
}

std::string appDetail(const MemoryConsumer& app, Date now) {
    std::vector parts{processCount(app)};
    if (app.started) parts.push_back("open for " + Format::duration(now - *app.started));
    return dotted(parts);
}

std::string growthText(const MemoryConsumer& app) {
    if (app.watchedFor < shortestWatchForGrowth || app.growth() < smallestShownGrowth) return {};
    return "+" + Format::memory(static_cast<std::uint64_t>(app.growth()));
}

std::optional<std::uint64_t> footprintOf(const BackgroundItem& item, const std::vector<MemoryConsumer>& consumers) {
    if (item.daemonMemory || !item.pid) return item.daemonMemory;
    const Pid pid = *item.pid;
    const auto* consumer = firstWhere(consumers, [=](const MemoryConsumer& each) { return contains(each.pids, pid); });
    if (!consumer) return std::nullopt;

    const ProcessMemory* root = consumer->root();
    if (!consumer->isApp() && root && root->pid == pid) return consumer->footprint;
    const auto* process = firstWhere(consumer->processes, [=](const ProcessMemory& each) { return each.pid == pid; });
    return process ? process->footprint : consumer->footprint;
}

std::string startupStatus(const BackgroundItem& item, std::optional<std::uint64_t> footprint) {
    if (item.isLeftover()) return "Program is gone";
    if (item.isDisabled) return "Turned off";
    const bool isSystemWide = item.scope == BackgroundItem::Scope::daemon;
    std::vector<std::string> parts{item.isRunning() ? "Running" : "Not running"};
    if (footprint) parts.push_back((isSystemWide ? "about " : "") + Format::memory(*footprint));
    if (isSystemWide) parts.push_back("system-wide");
    return dotted(parts);
}

std::string limitSummary(const MemoryLimit& limit, const MemoryMonitor::LimitStatus& status) {
    std::vector parts{Format::memory(limit.bytes), MemoryLimit::title(limit.action)};
    if (const auto program = MemoryLimit::program(limit.key); program && program->folder)
        parts.push_back("in " + Format::path(*program->folder));
    if (status.footprint)
        parts.push_back("uses " + Format::memory(*status.footprint) + " now");
    else
        parts.push_back(status.unmatched ? "not matched" : "not running");
    return dotted(parts);
}
