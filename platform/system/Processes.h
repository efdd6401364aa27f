#pragma once

#include "platform/base/Errno.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using Pid = std::int32_t;

/// What tells one run of a program from every other, also after its process ID was reused.
struct ProcessIdentity {
    Pid pid = 0;
    /// The start time in microseconds since 1970.
    std::uint64_t startStamp = 0;
    /// Empty when it can't be read.
    std::string executable;
    /// Stays the same when the executable is moved, and changes when the process turns into another program.
    /// 0 when unknown.
    std::uint64_t imageStamp = 0;

    bool operator==(const ProcessIdentity&) const = default;
};

/// How a process was started. What can't be read is empty.
struct CommandLine {
    /// The first word included; at most 512.
    std::vector<std::string> arguments;
    bool complete = false;
    /// The path the executable was started by, which may be a link to it.
    std::string execPath;
};

/// What the system knows about a process's place in the user's session.
struct SessionFacts {
    /// The session can't do without it, or it can't be told what it is.
    bool isSessionPart = false;
    bool isApp = false;
    bool isService = false;
    /// Also true when that can't be found out.
    bool mayUseDisplay = false;
};

/// One process of the user.
struct ProcessRecord {
    ProcessIdentity identity;
    /// 1 for a process whose parent has gone.
    Pid parent = 0;
    /// Of a process whose executable is gone, its first argument's last part: the kernel names it after the file.
    std::string name;
    /// Its executable is a sealed memory file, or was deleted. Then `name` only labels it, and nothing is judged by it.
    bool executableIsGone = false;
    std::uint64_t footprint = 0;
    double cpuSeconds = 0;
    bool hasTerminal = false;
    CommandLine commandLine;
    std::string workingDirectory;
    SessionFacts facts;
    /// The name of the user's own autostart entry that started it; empty for any other.
    std::string entryName;
};

enum class Signal { terminate = 15, kill = 9 };

/// The process table. Everything here may be called from any thread, and nothing reaches another user's process.
namespace Processes {

/// The user's living processes without the calling one; empty when the table can't be read.
std::vector<ProcessRecord> list();

/// One of the user's living processes, with only `identity` and `parent` filled.
std::optional<ProcessRecord> find(Pid pid);

/// Whether that very run of the program still goes on. Replacing its file on disk doesn't end it.
bool isRunning(const ProcessIdentity& process);

/// Signals that very run of the program and never a later owner of its process ID. ESRCH when it has ended.
std::expected<void, Errno> send(Signal signal, const ProcessIdentity& process);

std::string executablePath(Pid pid);
CommandLine commandLine(Pid pid);

/// With every link resolved; empty when it can't be read.
std::string workingDirectory(Pid pid);

/// The files and folders the process has open and that still exist, with every link resolved.
std::vector<std::string> openFiles(Pid pid);

/// Whether the file lies where the system's packages are installed.
bool isPackaged(std::string_view path);

/// Whether the file lies where packages keep the programs that people don't start themselves.
bool isPackagedHelper(std::string_view path);

} // namespace Processes
