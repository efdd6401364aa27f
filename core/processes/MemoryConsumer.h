#pragma once

#include "core/processes/ProcessMemory.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The processes of one app or program taken together: what the user thinks of as one thing.
struct MemoryConsumer {
    struct RunningApp {
        std::string path;
        std::string name;
        bool isRegular = true;
        std::optional<std::string> bundleID;
        bool takesCloseRequests = true;
        bool operator==(const RunningApp&) const = default;
    };
    using RunningApps = std::map<Pid, RunningApp>;

    /// A program's footprint when it was first seen.
    struct Baseline {
        std::uint64_t bytes = 0;
        Date since = 0;
        bool operator==(const Baseline&) const = default;
    };
    /// By consumer id. The caller keeps it from sample to sample.
    using Baselines = std::map<std::string, Baseline>;

    /// An app's bundle path, else "pid:<main process>:<its name>".
    std::string id;
    /// What the user calls it; see `ProcessMemory::title`.
    std::string name;
    /// The interpreter or runner that runs it, shown beside its name; empty where `name` is the program's own.
    std::string runBy;
    std::optional<std::string> appPath;
    /// In the order of `processes`.
    std::vector<Pid> pids;
    std::uint64_t footprint = 0;
    std::optional<Date> started;
    std::uint64_t baseline = 0;
    Seconds watchedFor = 0;
    std::vector<ProcessMemory> processes;
    std::vector<std::string> bundleIDs;
    /// False for an app whose windows can't be asked to close, so that it can't be quit or restarted.
    bool takesCloseRequests = true;

    /// The programs of one sample, largest first. The system's own processes are in none, unless they work for an app.
    static std::vector<MemoryConsumer> group(const std::vector<ProcessMemory>& processes, const RunningApps& apps,
                                             const Baselines& baselines, Date now);

    bool isApp() const { return appPath.has_value(); }
    std::int64_t growth() const { return static_cast<std::int64_t>(footprint - baseline); }

    /// The main process, which is one of `processes`; null only when there are none.
    const ProcessMemory* root() const;

    /// Whether both readings show the very same run: not one started again, nor another under a reused process ID.
    bool isSameProgram(const MemoryConsumer& other) const;

    bool operator==(const MemoryConsumer&) const = default;
};
