#include "core/cleanup/OpenFiles.h"

#include "core/cleanup/CleanupPlan.h"
#include "core/cleanup/Safety.h"
#include "core/processes/ProcessList.h"
#include "core/scan/ScanTarget.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/RunningApps.h"

#include <set>
#include <unordered_map>

namespace OpenFiles {
namespace {

constexpr std::string_view bundleEnd = ".app/";

/// The path up to and including the ".app" that was found at this position.
std::string_view bundleAt(std::string_view path, std::size_t position) {
    return path.substr(0, position + bundleEnd.size() - 1);
}

std::string appName(std::string_view bundle) {
    return Strings::replaced(Path::lastComponent(bundle), ".app", "");
}

std::string partOf(std::string_view part, const std::string& app) {
    return std::string(part) + " (part of " + app + ")";
}

/// What to call an executable that lies in a bundle but is no bundle's main program.
std::string innerPartName(std::string_view executable, const std::string& app) {
    const auto extension = Strings::cut(executable, ".appex/");
    if (!extension) return std::string(Path::lastComponent(executable));
    const auto components = Path::components(extension->before);
    return components.empty() ? app : std::string(components.back());
}

/// The session's own background programs are left out, but not what a terminal or a user's program started.
bool isPassedOver(const ProcessMemory& process, const std::set<Pid>& userPrograms) {
    if (process.path.empty()) return true;
    return process.isSystem() && !ProcessList::isAppleApp(process.path) && !process.hasTerminal &&
           !(process.parentPID > 1 && userPrograms.contains(process.parentPID));
}

Candidate candidate(const ProcessMemory& process) {
    Candidate found{program(process.pid, Strings::repairedUtf8(process.path)), {process.path}};
    appendAll(found.paths, Processes::openFiles(process.pid));
    if (Path::isAbsolute(process.workingDirectory) && process.workingDirectory != "/") {
        found.paths.push_back(process.workingDirectory);
    }
    // Where apps aren't bundles, only the desktop knows that a program is one, and what it is called.
    if (const auto app = found.program.appPath ? std::nullopt : RunningApps::find(process.pid)) {
        found.program = {process.pid, app->name.empty() ? found.program.name : app->name, app->bundlePath, true};
    }
    return found;
}

/// The form in which the system reports what is open, for each path whose form differs from it; empty for the
/// others, which are most of them.
std::vector<std::string> comparedForms(std::span<const std::string_view> paths) {
    // Thousands of chosen files tend to share a few folders, and each is resolved once.
    StringMap<std::string> resolvedFolders;
    return mapped(paths, [&](std::string_view path) {
        const std::string standard = Path::standardized(path);
        const auto [folder, isNew] = resolvedFolders.try_emplace(std::string(Path::parent(standard)));
        if (isNew) folder->second = Path::parent(Safety::canonicalPath(standard).value_or(standard));
        std::string form = ScanTarget::finderPath(Path::append(folder->second, Path::lastComponent(standard)));
        if (form == path) form.clear();
        return form;
    });
}

std::vector<std::string_view> viewsOf(const std::vector<std::string>& paths) {
    return {paths.begin(), paths.end()};
}

} // namespace

ProgramsByPath programs(std::span<const std::string_view> paths) {
    return paths.empty() ? ProgramsByPath() : programs(paths, openFiles());
}

ProgramsByPath programs(const std::vector<std::string>& paths) {
    return programs(viewsOf(paths));
}

std::vector<Program> blocking(std::vector<Program> programs, std::string_view path) {
    if (path.ends_with(".app")) {
        std::erase_if(programs, [&](const Program& program) { return program.appPath == path && !program.isApp; });
    }
    return programs;
}

std::vector<Candidate> openFiles() {
    const std::vector<ProcessMemory> processes = ProcessList::current();
    std::set<Pid> userPrograms;
    for (const ProcessMemory& process : processes) {
        if (!process.path.empty() && !process.isSystem()) userPrograms.insert(process.pid);
    }

    std::vector<Candidate> candidates;
    for (const ProcessMemory& process : processes) {
        if (!isPassedOver(process, userPrograms)) candidates.push_back(candidate(process));
    }
    return candidates;
}

ProgramsByPath programs(std::span<const std::string_view> paths, const std::vector<Candidate>& among) {
    const std::vector<std::string> forms = comparedForms(paths);
    const auto formOf = [&](std::size_t index) -> std::string_view {
        return forms[index].empty() ? paths[index] : forms[index];
    };
    // Keyed by views of the paths and forms, which outlive it: tens of thousands of paths needn't be copied again.
    std::unordered_map<std::string_view, std::set<Program>, StringHash, std::equal_to<>> users;
    for (std::size_t index = 0; index < paths.size(); ++index)
        users[formOf(index)];

    for (const auto& [program, usedPaths] : among) {
        for (const std::string& used : usedPaths) {
            const std::string form = ScanTarget::finderPath(used);
            for (std::optional<std::string_view> step = form; step; step = CleanupPlan::parent(*step)) {
                if (auto* found = lookUp(users, *step)) found->insert(program);
            }
        }
    }

    ProgramsByPath result;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        const std::set<Program>& found = users.at(formOf(index));
        if (found.empty()) continue;
        auto& sorted = result[std::string(paths[index])] = {found.begin(), found.end()};
        std::ranges::stable_sort(sorted, {}, &Program::name);
    }
    return result;
}

ProgramsByPath programs(const std::vector<std::string>& paths, const std::vector<Candidate>& among) {
    return programs(viewsOf(paths), among);
}

Program program(int pid, std::string_view executable) {
    const std::size_t firstBundle = executable.find(bundleEnd);
    if (firstBundle == std::string_view::npos) return {pid, std::string(Path::lastComponent(executable))};

    const std::string outer(bundleAt(executable, firstBundle));
    const std::string inner(bundleAt(executable, executable.rfind(bundleEnd)));
    const std::string outerName = appName(outer);
    const std::string innerName = appName(inner);

    const auto mainProgram = Strings::afterPrefix(executable.substr(inner.size() + 1), "Contents/MacOS/");
    if (!mainProgram || mainProgram->contains('/')) {
        return {pid, partOf(innerPartName(executable, outerName), outerName), outer, false};
    }
    const std::string between = inner.substr(outer.size());
    if (between.empty() || between.contains("/Contents/Applications/") ||
        between.contains("/Contents/Developer/Applications/")) {
        return {pid, innerName, inner, true};
    }
    return {pid, innerName.starts_with(outerName) ? outerName : partOf(innerName, outerName), outer, false};
}

} // namespace OpenFiles
