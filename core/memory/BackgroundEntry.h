#pragma once

#include "core/memory/LimitIdentity.h"
#include "core/processes/LaunchJobRef.h"
#include "core/processes/MemoryConsumer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// One program that runs in the background, with the reasons why it looks unneeded.
struct BackgroundEntry {
    enum class Kind { appWithoutWindows, menuBarApp, helpers, agent, service, tool, managedByMacOS };

    struct AppNotOpen {
        std::string name;
        bool operator==(const AppNotOpen&) const = default;
    };
    struct Idle {
        std::int64_t days = 0;
        bool operator==(const Idle&) const = default;
    };
    struct OverLimit {
        std::uint64_t bytes = 0;
        bool operator==(const OverLimit&) const = default;
    };
    struct Copies {
        std::int64_t count = 0;
        bool operator==(const Copies&) const = default;
    };
    struct Updater {
        bool operator==(const Updater&) const = default;
    };
    struct LeftRunning {
        bool operator==(const LeftRunning&) const = default;
    };
    struct NoWindows {
        bool operator==(const NoWindows&) const = default;
    };
    struct Heavy {
        bool operator==(const Heavy&) const = default;
    };
    using Reason = std::variant<AppNotOpen, Idle, OverLimit, Copies, Updater, LeftRunning, NoWindows, Heavy>;

    MemoryConsumer consumer;
    Kind kind = Kind::tool;
    /// The running launchd jobs among its processes, the main process's first.
    std::vector<LaunchJobRef> jobs;
    /// The job whose process is the main process.
    std::optional<LaunchJobRef> ownJob;
    /// The formula of a Homebrew service.
    std::optional<std::string> formula;
    std::vector<Reason> reasons;
    /// It must never be proposed for stopping.
    bool essential = false;
    /// Worked out from the consumer and the jobs.
    LimitIdentity limitIdentity;

    BackgroundEntry() = default;
    BackgroundEntry(MemoryConsumer consumer, Kind kind, std::vector<LaunchJobRef> jobs = {},
                    std::optional<std::string> formula = {}, std::vector<Reason> reasons = {}, bool essential = false,
                    std::optional<LaunchJobRef> ownJob = {});

    const std::string& id() const { return consumer.id; }
    const std::string& limitKey() const { return limitIdentity.key; }

    /// Whether the reason is enough to call this program unneeded. Services and launchd's tools idle by design.
    bool isStrong(const Reason& reason) const;
    std::vector<Reason> strongReasons() const;

    bool inTerminal() const;

    /// It has a strong reason, and is neither essential nor in a terminal.
    bool probablyUnneeded() const;

    bool isPartOfMacOS() const;

    bool operator==(const BackgroundEntry&) const = default;
};

/// The kind's name where it is stored, and the kind of such a name.
std::string_view rawValue(BackgroundEntry::Kind kind);
std::optional<BackgroundEntry::Kind> backgroundKind(std::string_view text);

std::string_view title(BackgroundEntry::Kind kind);
std::string text(const BackgroundEntry::Reason& reason);

/// Whether such a reason can be strong; `BackgroundEntry::isStrong` tells whether it is for one program.
bool isStrong(const BackgroundEntry::Reason& reason);
