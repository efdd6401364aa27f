#include "core/python/SetupFiles.h"
#include "core/python/Versions.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>

namespace PythonRecords {
namespace {

constexpr auto npos = std::string_view::npos;

struct IniEntry {
    std::string section; ///< In lower case, as is `key`.
    std::string key;
    std::vector<std::string_view> lines; ///< The lines of the value that aren't empty, trimmed.
};

std::vector<IniEntry> iniEntries(std::string_view text, Budget& budget) {
    if (!budget.split(text)) return {};
    std::vector<IniEntry> entries;
    std::string section;
    std::size_t keyIndent = npos; // A line that is indented further continues the last entry.
    for (const auto rawLine : Strings::lines(text)) {
        const auto line = Strings::trimmed(rawLine);
        if (line.empty() || line.starts_with('#') || line.starts_with(';')) continue;
        const auto indent = rawLine.find_first_not_of(" \t");
        if (indent > keyIndent) {
            entries.back().lines.push_back(line);
        } else if (line.starts_with('[') && line.contains(']')) {
            section = Unicode::lowercased(Strings::trimmed(line.substr(1, line.find(']') - 1)));
            keyIndent = npos;
        } else if (const auto split = line.find_first_of("=:"); split != npos) {
            if (!budget.keep(sizeof(IniEntry) + section.size())) break;
            entries.push_back(
                {.section = section, .key = Unicode::lowercased(Strings::trimmed(line.substr(0, split)))});
            const auto value = Strings::trimmed(line.substr(split + 1));
            if (!value.empty()) entries.back().lines.push_back(value);
            keyIndent = indent;
        }
    }
    return entries;
}

bool isAboutProject(const IniEntry& entry) {
    return entry.section == "metadata" || entry.section == "options" || entry.section.starts_with("options.");
}

void addRequirements(Requirements& to, const IniEntry& entry, const std::string& folder, Budget& budget) {
    for (const auto line : entry.lines) {
        if (auto parsed = requirement(line, folder)) budget.append(to, std::move(*parsed));
    }
}

void readOption(ProjectInstall& install, const IniEntry& entry, const std::string& folder, Budget& budget) {
    std::string key = entry.key;
    std::ranges::replace(key, '-', '_');
    if (key == "install_requires") addRequirements(install.dependencies, entry, folder, budget);
    if (key == "python_requires") {
        const std::string need = Strings::joined(entry.lines, "\n");
        install.pythonNeeds.push_back({need, "python_requires in setup.cfg", specifierMarker(need)});
    }
}

} // namespace

std::optional<ProjectInstall> setupCfgInstall(std::string_view text, const std::string& folder, Budget& budget) {
    const auto entries = iniEntries(text, budget);
    if (std::ranges::none_of(entries, isAboutProject)) return std::nullopt;

    ProjectInstall install;
    for (const auto& entry : entries) {
        if (entry.section == "metadata" && entry.key == "name" && !entry.lines.empty()) {
            install.names.insert(normalized(entry.lines.front()));
        } else if (entry.section == "options") {
            readOption(install, entry, folder, budget);
        } else if (entry.section == "options.extras_require") {
            addRequirements(install.extras[normalized(entry.key)], entry, folder, budget);
        }
    }
    return install;
}

} // namespace PythonRecords
