#include "core/processes/ProcessMemory.h"

#include "core/processes/ProcessList.h"
#include "core/processes/ProgramCommand.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

namespace {

/// A login shell is started under its name with a "-" in front.
bool names(std::string_view argument, std::string_view executable) {
    const std::string_view given = Path::lastComponent(argument);
    const std::string_view file = Path::lastComponent(executable);
    return !file.empty() && (given == file || Strings::afterPrefix(given, "-") == file);
}

bool isEnvironmentEntry(std::string_view text) {
    const auto entry = Strings::cut(text, "=");
    return entry && !entry->before.empty() && !Strings::isDigit(entry->before.front()) &&
           std::ranges::all_of(entry->before, [](char c) { return c == '_' || Strings::isAsciiAlphanumeric(c); });
}

/// Writing a title leaves padding behind it, or lets the environment show through.
bool showsTracesOfTitle(std::span<const std::string> further) {
    const auto isBlanks = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of(' ') == text.npos;
    };
    if (further.empty()) return false;
    if (std::ranges::all_of(further, &std::string::empty) || std::ranges::any_of(further, isBlanks)) return true;
    return std::any_of(std::ranges::find_if(further, &std::string::empty), further.end(), isEnvironmentEntry);
}

} // namespace

ProcessMemory::Invocation ProcessMemory::invocation() const {
    if (arguments.empty()) return Unknown{"its command line couldn't be read"};
    if (workingDirectory.empty()) return Unknown{"the folder it runs in couldn't be read"};

    const std::string& first = arguments.front();
    const auto further = std::span(arguments).subspan(1);
    if (!(names(first, path) || names(first, execPath)) || showsTracesOfTitle(further)) {
        if (first.empty()) return Unknown{"it has wiped its own command line"};
        return Renamed{first, workingDirectory};
    }
    if (!argumentsComplete) return Unknown{"its command line is too long to read whole"};
    return Known{{further.begin(), further.end()}, workingDirectory};
}

std::optional<std::string> ProcessMemory::outermostApp(std::string_view path) {
    const auto halves = Strings::cut(path, ".app/");
    if (!halves || halves->before.contains(".framework/")) return std::nullopt;
    return std::string(halves->before) + ".app";
}

bool ProcessMemory::isSystem() const {
    return role ? role == ProcessRole::session : ProcessList::isSystemPath(path);
}

std::optional<double> ProcessMemory::averageCPU(Date now) const {
    if (!started || now - *started <= Dates::minute) return std::nullopt;
    return cpuSeconds / (now - *started);
}

bool ProcessMemory::runsPrograms() const {
    return ProgramCommand::family(*this).has_value();
}

std::optional<std::string> ProcessMemory::script() const {
    return ProgramCommand::program(*this);
}

std::string ProcessMemory::title() const {
    if (!entryName.empty()) return entryName;
    const auto program = runsPrograms() ? script() : std::nullopt;
    if (!program) return name;
    std::string_view text = *program;
    for (const std::string_view option : {"-jar ", "-m "})
        text = Strings::afterPrefix(text, option).value_or(text);
    std::string_view folder;
    if (const std::size_t in = text.rfind(" in /"); in != text.npos) {
        folder = text.substr(in + 4);
        text = text.substr(0, in);
    }
    // A script is known by its file; a module or a runner's command by its words and the folder it runs in, which
    // tells one project's from another's.
    if (Path::isAbsolute(text)) return Strings::repairedUtf8(Path::lastComponent(text.substr(0, text.find(' '))));
    if (folder.empty()) return Strings::repairedUtf8(text);
    return Strings::repairedUtf8(fmt::format("{} in {}", text, Path::lastComponent(folder)));
}
