#pragma once

#include "core/processes/ProcessMemory.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The current user's processes. Everything here may be called from any thread.
namespace ProcessList {

/// Every process but the calling one, each with its role. The system's are included: see `ProcessMemory::isSystem`.
std::vector<ProcessMemory> current();

/// Gives each record its role. `current` is this, applied to the system's process table.
std::vector<ProcessMemory> described(std::vector<ProcessRecord> records);

/// A quick look at one process: its name, path, start stamp and parent only.
std::optional<ProcessMemory> process(Pid pid);

/// Whether the process that was read is still the one running under its process ID.
bool isSame(const ProcessMemory& process);

/// Signals that very process. ESRCH when it has ended, also if its ID was reused; EPERM when it is the system's.
std::expected<void, Errno> send(Signal signal, const ProcessMemory& process);

/// Each of these is empty when it can't be read.
std::string executablePath(Pid pid);
CommandLine arguments(Pid pid);
std::string workingDirectory(Pid pid);

/// Whether the path belongs to macOS or to Apple's developer tools; also true of a text that is no absolute path.
/// For a process ask `ProcessMemory::isSystem`.
bool isSystemPath(std::string_view path);

/// Whether the name is a language runtime's, also with a version behind it.
bool isRuntime(std::string_view name);

/// Whether the path lies among the apps that come with macOS.
bool isAppleApp(std::string_view path);

} // namespace ProcessList
