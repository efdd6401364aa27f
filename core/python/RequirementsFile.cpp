#include "core/python/RequirementsFile.h"

#include "core/python/TreeFiles.h"
#include "core/scan/PlaceGate.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace PythonRecords {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::size_t deepestInclude = 4;
constexpr std::size_t mostIncludes = 16;

std::string_view withoutComment(std::string_view line) {
    if (line.starts_with('#')) return {};
    return line.substr(0, std::min(line.find(" #"), line.find("\t#")));
}

/// The entry up to its first option, such as " --hash=".
std::string_view withoutOptions(std::string_view entry) {
    for (auto dash = entry.find('-', 1); dash != npos; dash = entry.find('-', dash + 1)) {
        if (!Strings::isAsciiSpace(entry[dash - 1])) continue;
        const auto name = entry.substr(dash + (entry.substr(dash).starts_with("--") ? 2 : 1));
        if (!name.empty() && Strings::isAsciiLetter(name.front())) return Strings::trimmed(entry.substr(0, dash));
    }
    return entry;
}

bool isProjectItself(std::string_view entry) {
    if (entry == "." || entry == "./") return true;
    // Under a condition the project may not be installed at all.
    return (entry.starts_with(".[") || entry.starts_with("./[")) && !entry.contains(';');
}

Names extrasOfProjectEntry(std::string_view entry) {
    const auto open = entry.find('[');
    if (open == npos) return {};
    entry.remove_prefix(open + 1);
    return commaSeparatedNames(entry.substr(0, entry.find(']')));
}

/// The package that a path or URL names, by its "#egg=" or as a wheel.
std::optional<Requirement> packageAt(std::string_view place) {
    constexpr std::string_view egg = "#egg=";
    if (const auto at = place.find(egg); at != npos) {
        place.remove_prefix(at + egg.size());
        return requirement(place.substr(0, place.find_first_of("& ")));
    }
    const auto file = Path::lastComponent(place);
    if (!Strings::asciiLowercased(file).ends_with(".whl")) return std::nullopt;
    return requirement(file.substr(0, file.find('-')));
}

class RequirementsReader {
public:
    RequirementsReader(const std::optional<ProjectInstall>& project, const FileTree& tree, const std::string& home,
                       Budget& budget)
        : project_(project), tree_(tree), home_(home), budget_(budget) {}

    RequirementsFile result;

    void readFile(std::string_view text, const std::string& path) {
        chain_.push_back(path);
        readLines(text, std::string(Path::parent(path)));
        chain_.pop_back();
    }

private:
    void readLines(std::string_view text, const std::string& folder) {
        std::string logicalLine;
        const auto lines = Strings::lines(text);
        if (!budget_.keep(lines.size() * sizeof(std::string_view))) return;
        for (const auto line : lines) {
            if (budget_.isSpent()) return;
            const auto content = withoutComment(line);
            logicalLine += content;
            if (content.ends_with('\\')) {
                logicalLine.back() = ' ';
            } else {
                readLine(Strings::trimmed(logicalLine), folder);
                logicalLine.clear();
            }
        }
        readLine(Strings::trimmed(logicalLine), folder);
    }

    void readLine(std::string_view line, const std::string& folder) {
        if (line.starts_with('-')) {
            readOption(line, folder);
        } else if (!line.empty()) {
            readEntry(withoutOptions(line), folder);
        }
    }

    void readEntry(std::string_view entry, const std::string& folder) {
        if (!budget_.split(entry)) return;
        if (isProjectItself(entry)) {
            installProject(entry);
        } else if (auto named = requirement(entry, folder)) {
            budget_.append(result.requirements, std::move(*named));
        } else {
            addLocated(entry, folder);
        }
    }

    void readOption(std::string_view line, const std::string& folder) {
        constexpr std::string_view nameEnds = " =\t";
        const auto name = line.substr(0, line.starts_with("--") ? line.find_first_of(nameEnds) : 2);
        const auto value = Strings::trimmedStart(line.substr(name.size()), nameEnds);
        const bool isInclude = name == "-r" || name == "--requirement";
        const bool isEditable = name == "-e" || name == "--editable";
        if (!(isInclude || isEditable) || !budget_.split(value)) return;
        if (isInclude) {
            include(PlaceGate::normalize(value.starts_with('/') ? std::string(value) : Path::append(folder, value)));
        } else if (isProjectItself(value)) {
            installProject(value);
        } else {
            addLocated(value, folder);
        }
    }

    void include(const std::string& path) {
        if (contains(chain_, path)) noteIncludeProblem(path, "includes itself");
        if (chain_.size() > deepestInclude || visited_.size() >= mostIncludes || !visited_.insert(path).second) return;
        const auto node = tree_.node(path);
        if (const auto text = node ? projectFileContents(*node, tree_, home_, budget_) : std::nullopt) {
            readFile(*text, path);
        } else {
            ++result.unnamed;
            noteIncludeProblem(path, "couldn't be read");
        }
    }

    void noteIncludeProblem(const std::string& path, std::string_view trouble) {
        if (result.includeProblem) return;
        result.includeProblem = Problem{
            .note = "Couldn't follow an include",
            .why = fmt::format("the included file {} {}, so setting the environment up again may fail",
                               Strings::repairedUtf8(Path::lastComponent(path)), trouble),
        };
    }

    /// However often the project is named, its dependencies and each of its extras are added once.
    void installProject(std::string_view entry) {
        const bool isFirst = !std::exchange(result.installsProject, true);
        if (!project_) return;
        if (isFirst) {
            result.project = project_->names;
            budget_.append(result.projectNeeds, project_->dependencies);
        }
        for (const auto& name : extrasOfProjectEntry(entry)) {
            const auto extra = project_->extras.find(name);
            if (result.projectExtras.insert(name).second && extra != project_->extras.end()) {
                budget_.append(result.projectNeeds, extra->second);
            }
        }
    }

    void addLocated(std::string_view entry, const std::string& folder) {
        const std::string_view separator = entry.contains("://") ? "; " : ";";
        const auto end = entry.find(separator);
        const auto target = Strings::trimmed(entry.substr(0, end));
        auto marker = end == npos ? std::nullopt : unlessBlank(entry.substr(end + separator.size()));
        auto place = location(target, folder);

        if (auto package = packageAt(target)) {
            package->marker = std::move(marker);
            package->location = std::move(place);
            budget_.append(result.requirements, std::move(*package));
        } else if (budget_.keep(sizeof(Location) + place.size())) {
            ++result.unnamed;
            result.places.push_back({std::move(place), std::move(marker)});
        }
    }

    const std::optional<ProjectInstall>& project_;
    const FileTree& tree_;
    const std::string& home_;
    Budget& budget_;
    std::vector<std::string> chain_; ///< The files being read, outermost first.
    std::set<std::string> visited_;
};

} // namespace

RequirementsFile requirements(std::string_view text, const std::string& path,
                              const std::optional<ProjectInstall>& project, const FileTree& tree,
                              const std::string& home, Budget& budget) {
    RequirementsReader reader(project, tree, home, budget);
    reader.readFile(text, path);
    return std::move(reader.result);
}

} // namespace PythonRecords
