#pragma once

// What the lists of the Memory screen hold, and what their rows say.

#include "app/monitor/MemoryMonitor.h"

/// Whether programs of this kind are apps, which are quit rather than stopped.
bool isAppKind(BackgroundEntry::Kind kind);

std::uint64_t totalFootprint(const std::vector<BackgroundEntry>& entries);

/// What "Running in the background" makes of the monitor's entries. Small ones count only if they look unneeded.
struct BackgroundListing {
    std::vector<BackgroundEntry> listed;   ///< All that count, but for parts of macOS.
    std::vector<BackgroundEntry> unneeded; ///< Those of the listed that are probably not needed.
    std::uint64_t macOSShare = 0;
    double largest = 1; ///< The footprint that fills a row's bar; never 0.

    static BackgroundListing of(const std::vector<BackgroundEntry>& entries);

    std::string subtitle() const;
    std::string unneededTitle() const;
};

/// "Background agent · com.example.agent · process 412 · running for 3 days"
std::string backgroundDetail(const BackgroundEntry& entry, Date now);

/// The apps that are large enough to be listed.
std::vector<MemoryConsumer> shownApps(const std::vector<MemoryConsumer>& apps);

/// "3 processes · open for 2 hours"
std::string appDetail(const MemoryConsumer& app, Date now);

/// "+250 MB" for an app that has grown a lot while it was watched; else empty.
std::string growthText(const MemoryConsumer& app);

/// What a start-up item's program uses, with the processes it started unless they are an app's.
std::optional<std::uint64_t> footprintOf(const BackgroundItem& item, const std::vector<MemoryConsumer>& consumers);

/// "Running · about 40 MB · system-wide"
std::string startupStatus(const BackgroundItem& item, std::optional<std::uint64_t> footprint);

/// "1 GB · Stop it · uses 1.2 GB now"
std::string limitSummary(const MemoryLimit& limit, const MemoryMonitor::LimitStatus& status);
