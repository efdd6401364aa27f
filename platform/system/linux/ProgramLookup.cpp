#include "platform/system/linux/ProgramLookup.h"

#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/linux/Procfs.h"

namespace ProgramLookup {
namespace {

constexpr std::string_view usualSearchPath = "/usr/local/bin:/usr/bin:/bin";

/// Without their version numbers.
constexpr std::string_view shellsAndInterpreters[] = {
    "sh",      "ash", "bash",   "dash",   "zsh",    "ksh",       "csh",      "tcsh",        "fish",
    "busybox", "env", "python", "pypy",   "nodejs", "node",      "bun",      "deno",        "perl",
    "ruby",    "php", "java",   "dotnet", "mono",   "mono-sgen", "lua",      "luajit",      "gjs",
    "wish",    "erl", "wine",   "guile",  "tclsh",  "beam.smp",  "electron", "gjs-console",
};

std::string_view variable(std::string_view environment, std::string_view name) {
    for (const std::string_view entry : Strings::split(environment, '\0')) {
        if (entry.starts_with(name) && entry.substr(name.size()).starts_with('=')) return entry.substr(name.size() + 1);
    }
    return {};
}

/// Resolving a path takes a call for each of its folders; looking first shows in one whether there is anything to
/// resolve, which for most of the folders searched there is not.
bool leadsTo(const std::string& path, const std::string& executable) {
    return Files::existsFollowingLinks(path) && Files::realPath(path) == executable;
}

/// The first of the paths that leads to the executable, each taken in the folders in turn when it is relative.
std::optional<std::string> leadingTo(const std::string& executable, const std::vector<std::string>& paths,
                                     const std::vector<std::string_view>& folders) {
    for (const std::string& path : paths) {
        for (const std::string_view folder : folders) {
            // Paths are compared, not files: after an update the path leads to a newer file than the one that runs.
            const std::string placed = Path::standardized(Path::isAbsolute(path) ? path : Path::append(folder, path));
            if (placed.starts_with('/') && (placed == executable || leadsTo(placed, executable))) return placed;
            if (path.starts_with('/')) break;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> candidates(std::string_view name, std::string_view searchPath) {
    std::vector<std::string> paths;
    for (const std::string_view folder : Strings::split(searchPath.empty() ? usualSearchPath : searchPath, ':')) {
        paths.push_back(Path::append(folder, name));
    }
    return paths;
}

bool runsOtherPrograms(std::string_view executable) {
    std::string name(Path::lastComponent(executable));
    name.erase(name.find_last_not_of("0123456789.") + 1);
    return contains(shellsAndInterpreters, name);
}

std::string invokedPath(Pid pid, const std::string& firstArgument, const std::string& executable,
                        const std::string& workingDirectory) {
    // Only an interpreter is told from others of its name by the link it was started through.
    const bool isPlainlyNamed = firstArgument == Path::lastComponent(executable) && !runsOtherPrograms(executable);
    if (firstArgument.empty() || firstArgument == executable || isPlainlyNamed) return executable;

    const std::string environment = firstArgument.starts_with('/') ? std::string() : Procfs::read(pid, "environ");
    const auto paths = firstArgument.contains('/') ? std::vector{firstArgument}
                                                   : candidates(firstArgument, variable(environment, "PATH"));
    // The process may have left the folder it was started in, and may have been given another PATH than its starter's.
    if (auto found = leadingTo(executable, paths, {workingDirectory, variable(environment, "PWD")})) return *found;
    return leadingTo(executable, {firstArgument}, {Path::parent(executable)}).value_or(executable);
}

} // namespace ProgramLookup
