#pragma once

#include "platform/base/Date.h"
#include "platform/system/Processes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// Whose a process is, on systems where the path of its executable doesn't tell.
enum class ProcessRole {
    /// Part of the user's session: never listed, never signalled.
    session,
    /// Listed, and can be limited and stopped, but never called unneeded.
    kept,
    own,
};

/// One process of the current user.
struct ProcessMemory {
    /// The arguments after the first word, and the working folder.
    struct Known {
        std::vector<std::string> arguments;
        std::string folder;
        bool operator==(const Known&) const = default;
    };
    /// The process wrote a title of its own over its command line.
    struct Renamed {
        std::string title;
        std::string folder;
        bool operator==(const Renamed&) const = default;
    };
    /// Why the command line can't be used, as a clause for the user.
    struct Unknown {
        std::string reason;
        bool operator==(const Unknown&) const = default;
    };
    using Invocation = std::variant<Known, Renamed, Unknown>;

    Pid pid = 0;
    std::string name;
    /// The executable; empty when it can't be read.
    std::string path;
    std::uint64_t footprint = 0;
    /// In whole seconds.
    std::optional<Date> started;
    /// The process this one works for; by default itself.
    Pid responsiblePID = pid;
    /// The start in microseconds since 1970. With `pid` it tells this process from a later one.
    std::uint64_t startStamp = 0;
    Pid parentPID = 0;
    double cpuSeconds = 0;
    bool hasTerminal = false;
    /// The first word included; empty when unreadable.
    std::vector<std::string> arguments;
    bool argumentsComplete = false;
    std::string workingDirectory;
    /// The path the process was started by.
    std::string execPath;
    /// Without a role, `path` decides whether the process is the system's.
    std::optional<ProcessRole> role;
    /// See `ProcessIdentity::imageStamp`.
    std::uint64_t imageStamp = 0;
    /// It runs a sealed memory file, or a deleted one: `name` is then its first argument's, which only labels and
    /// groups it, and decides neither its role nor its limit.
    bool executableIsGone = false;
    /// The name of the user's own autostart entry that started it; empty for any other.
    std::string entryName;

    Pid id() const { return pid; }
    ProcessIdentity identity() const { return {pid, startStamp, path, imageStamp}; }
    Invocation invocation() const;

    /// The outermost app bundle that holds the executable.
    std::optional<std::string> appPath() const { return outermostApp(path); }

    /// The text up to its first ".app/", without the slash; nothing when that app lies inside a framework.
    static std::optional<std::string> outermostApp(std::string_view path);

    /// Whether the process is the system's, and so neither listed nor signalled.
    /// Ask this rather than `ProcessList::isSystemPath` wherever there is a process.
    bool isSystem() const;

    /// The average share of one core; nothing until the process is older than a minute.
    std::optional<double> averageCPU(Date now) const;

    /// Whether it is an interpreter or a runner.
    bool runsPrograms() const;

    /// The program an interpreter or runner runs; see `ProgramCommand::program`.
    std::optional<std::string> script() const;

    /// What the user calls it: the name of the entry that started it, else the script an interpreter or runner runs
    /// ("notes.py", "http.server in site", "run dev in site"), else `name`.
    std::string title() const;

    bool operator==(const ProcessMemory&) const = default;
};
