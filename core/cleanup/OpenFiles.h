#pragma once

#include "platform/base/Collections.h"

#include <compare>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Finds the user's running programs that still use something about to be removed. Callable from any thread.
namespace OpenFiles {

struct Program {
    int pid = 0;
    std::string name;                   ///< As the user knows it: the app rather than its inner parts.
    std::optional<std::string> appPath; ///< The app bundle it belongs to.
    bool isApp = false;                 ///< Whether it is that app's main program.

    auto operator<=>(const Program&) const = default;
};

/// Programs by the path they use, ordered by name. A path that no program uses has no entry.
using ProgramsByPath = StringMap<std::vector<Program>>;

/// The programs that have an open file, their executable or their current folder at or under each path.
/// The keys are the paths as given. Every call looks at every process.
ProgramsByPath programs(std::span<const std::string_view> paths);
ProgramsByPath programs(const std::vector<std::string>& paths);

/// Those of the programs that stand in the way of removing a path: an app's inner parts don't keep the app itself
/// from being removed.
std::vector<Program> blocking(std::vector<Program> programs, std::string_view path);

// ---- The steps of `programs`

/// A program with the absolute paths it uses.
struct Candidate {
    Program program;
    std::vector<std::string> paths;
};

/// The user's processes, without this one and without those that make up the session.
std::vector<Candidate> openFiles();

ProgramsByPath programs(std::span<const std::string_view> paths, const std::vector<Candidate>& among);
ProgramsByPath programs(const std::vector<std::string>& paths, const std::vector<Candidate>& among);

/// Names a process after its executable.
Program program(int pid, std::string_view executable);

} // namespace OpenFiles
