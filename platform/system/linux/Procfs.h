#pragma once

#include "platform/system/Processes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Reads /proc. A process can end between any two calls; what can't be read is then empty.
namespace Procfs {

/// What /proc/PID/stat says.
struct Stat {
    /// At most 15 bytes of it.
    std::string name;
    bool isAlive = false;
    Pid parent = 0;
    /// The device number of the controlling terminal; 0 for none.
    std::uint32_t terminal = 0;
    double cpuSeconds = 0;
    std::uint64_t startStamp = 0;
    std::uint64_t imageStamp = 0;
};

/// What /proc/PID/status says.
struct Status {
    /// Both its real and its effective user are the current user.
    bool isUsers = false;
    std::uint64_t footprint = 0;
};

/// One open descriptor: its path relative to the process's folder, and what it links to.
struct Descriptor {
    std::string link;
    std::string target;
};

/// The processes that run with the current user's rights, without the calling one.
std::vector<Pid> userProcesses();

/// A file of /proc itself, or of one process, cut off after a megabyte.
std::string read(const std::string& path);
std::string read(Pid pid, std::string_view file);
std::string link(Pid pid, std::string_view file);

std::optional<Stat> stat(Pid pid);
Status status(Pid pid);
std::string executable(Pid pid);
std::vector<Descriptor> descriptors(Pid pid);

/// In whole seconds since 1970. Read once: the kernel's figure moves whenever the clock is set.
std::optional<std::uint64_t> bootTime();

/// Whether the kernel marked this link target as removed.
bool isDeleted(std::string_view target);
std::string withoutDeletedMark(std::string target);

/// The bytes of a line such as "MemFree:   12 kB"; 0 when there is none.
std::uint64_t bytesOfField(std::string_view text, std::string_view name);

std::optional<Stat> parseStat(std::string_view text);

/// The arguments in /proc/PID/cmdline, without `execPath`.
CommandLine parseArguments(std::string_view bytes, std::size_t limit);

/// Whether /proc/PID/cgroup puts the process into a service, as opposed to a session or an app's own unit.
bool isServiceGroup(std::string_view cgroup);

} // namespace Procfs
