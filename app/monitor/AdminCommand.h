#pragma once

#include <optional>
#include <string>
#include <string_view>

class Machine;

/// Runs a shell line as administrator, behind the system's password prompt.
namespace AdminCommand {

struct Result {
    bool succeeded = false;
    /// What went wrong; nothing after a success, and when the user cancelled the prompt.
    std::optional<std::string> failure;
};

/// Blocks until the user has answered and the line has run, so it is not for the main thread.
Result run(Machine& machine, std::string_view command, std::string_view prompt);

/// The script runner's error output as one sentence; nothing for a cancelled prompt.
std::optional<std::string> message(std::string_view errors);

} // namespace AdminCommand
