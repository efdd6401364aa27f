#include "core/developer/VersionAnalyzer.h"

#include "core/developer/PythonEnvironments.h"
#include "core/developer/VersionNames.h"
#include "core/developer/VersionPins.h"
#include "core/findings/TreeFindings.h"
#include "core/scan/SmallFile.h"
#include "core/text/Describe.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

namespace VersionAnalyzer {
namespace {

constexpr std::int64_t smallestVersion = 1'000'000;
constexpr std::size_t mostPinFiles = 2000;
constexpr std::size_t mostEnvironments = 5000;
constexpr std::size_t mostPathsShown = 3;

/// Everything outside a tool's own files that may ask for one of its versions.
struct Demand {
    std::map<Language, std::vector<std::string>> globalPins;
    VersionPins::Found projects;
    PythonEnvironments::Found python;
};

/// The version that a link among the versions stands for: "3.11.9" for both "…/3.11.9" and "…/3.11.9/envs/mine".
std::optional<std::string> linkedVersion(std::string_view target) {
    auto components = Path::components(target);
    if (const auto envs = std::find(components.rbegin(), components.rend(), "envs"); envs != components.rend())
        components.erase(std::prev(envs.base()), components.end());
    return components.empty() ? std::nullopt : std::optional<std::string>(components.back());
}

/// The versions that one tool has installed, and who needs each.
class Installation {
public:
    Installation(const FileTree& tree, const std::string& home, const Manager& manager)
        : tree_(tree), home_(home), manager_(manager) {
        std::vector<NodeId> seen;
        for (std::string_view path : manager.containers) {
            const std::string written = Home::expand(path, home);
            // Two of a tool's places can be one folder here.
            for (const std::string& place : Home::places(path, home)) {
                if (const auto folder = tree.node(place); folder && !contains(seen, *folder)) {
                    seen.push_back(*folder);
                    lastContainer_ = *folder;
                    // The extension marks a version only where the tool writes it.
                    for (NodeId child : tree.children(*folder))
                        add(child, place == written);
                }
            }
        }
        needs_.resize(entries_.size());
    }

    bool offersChoice() const { return entries_.size() >= manager_.fewestVersions; }

    void noteNeeds(const Demand& demand) {
        if (manager_.defaults && !tree_.isDemo) noteDefaults(manager_.defaults(home_));
        noteEnvironments(demand.python.environments);
        if (!manager_.language) return;

        if (const auto* names = lookUp(demand.globalPins, *manager_.language)) noteDefaults(*names);
        if (const auto* pins = lookUp(demand.projects.pins, *manager_.language))
            for (const VersionPins::Pin& pin : *pins)
                for (std::size_t position : positionsMeantBy(pin.value))
                    needs_[position].pinnedBy.push_back(pin.file);
        if (demand.projects.incomplete.contains(*manager_.language)) uncheckedKinds_.push_back("version files");
        if (manager_.language == Language::python && !demand.python.complete)
            uncheckedKinds_.push_back("virtual environments");
    }

    FindingSection section() const {
        const Entry* newest = newestWhere([](const Entry& entry) { return entry.parsed.isRelease; });
        if (!newest) newest = newestWhere([](const Entry&) { return true; });

        std::vector<Finding> findings;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (tree_.size(entries_[i].node) >= smallestVersion)
                findings.push_back(finding(entries_[i], needs_[i], &entries_[i] == newest));
        sortLargestFirst(findings);
        return {.id = fmt::format("versions:{}", manager_.id),
                .title = fmt::format("{} ({})", manager_.label, manager_.tool),
                .subtitle = Format::path(tree_.path(lastContainer_)),
                .findings = std::move(findings)};
    }

private:
    struct Link {
        std::string path;
        std::optional<std::string> version;
    };

    struct Needs {
        bool isDefault = false;
        std::vector<std::string> pinnedBy;
        std::vector<std::string> usedBy;
    };

    /// Why a version may or may not still be needed.
    struct Remark {
        std::optional<std::string> note;
        std::string sentences;
    };

    void add(NodeId child, bool needsExtension) {
        const std::string_view name = tree_.nameBytes(child);
        if (tree_.has(child, NodeFlags::symlink)) {
            const std::string path = tree_.path(child);
            if (const auto target = tree_.isDemo ? std::nullopt : SmallFile::linkTarget(path))
                links_.push_back({path, linkedVersion(*target)});
        } else if (tree_.isDirectory(child) && !name.starts_with('.') && !isOneOf(name, {"current", "default"}) &&
                   (!needsExtension || !manager_.childExtension || Path::extension(name) == manager_.childExtension)) {
            entries_.push_back({child, std::string(name), parse(name, manager_)});
        }
    }

    std::vector<std::size_t> positionsMeantBy(const std::string& text) const {
        auto positions = resolve(text, entries_, manager_);
        if (!positions.empty()) return positions;
        const Link* alias =
            firstWhere(links_, [&](const Link& link) { return Path::lastComponent(link.path) == text; });
        return alias && alias->version ? resolve(*alias->version, entries_, manager_) : positions;
    }

    void noteDefaults(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            for (std::size_t position : positionsMeantBy(name))
                needs_[position].isDefault = true;
    }

    void noteEnvironments(const std::vector<PythonEnvironments::Environment>& environments) {
        using PythonEnvironments::comparable;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::vector<std::string> ownPaths{comparable(tree_.path(entries_[i].node))};
            for (const Link& link : links_)
                if (link.version == entries_[i].name) ownPaths.push_back(comparable(link.path));

            for (const auto& [path, bases] : environments) {
                const bool isMadeFromIt =
                    std::ranges::find_first_of(bases, ownPaths, Path::isAtOrInside) != bases.end();
                if (isMadeFromIt && !Path::isInside(comparable(path), ownPaths.front()))
                    needs_[i].usedBy.push_back(path);
            }
        }
    }

    /// The first of those with the greatest numbers; null when none passes the test.
    template <class Test>
    const Entry* newestWhere(Test test) const {
        const Entry* newest = nullptr;
        for (const Entry& entry : entries_)
            if (test(entry) && (!newest || entry.parsed.version > newest->parsed.version)) newest = &entry;
        return newest;
    }

    const Entry* newerReleaseOfItsLine(const Parsed& own) const {
        const std::size_t parts = manager_.compatibleParts;
        if (!manager_.notesNewerRelease || !own.isRelease || own.version.parts.size() < parts) return nullptr;
        return newestWhere([&, line = own.version.text(parts)](const Entry& entry) {
            const Parsed& other = entry.parsed;
            return other.isRelease && other.flavour == own.flavour && other.version > own.version &&
                   other.version.text(parts) == line;
        });
    }

    bool holdsEnvironments(NodeId folder) const {
        const auto envs = tree_.childIgnoringCase(folder, "envs");
        return envs && !tree_.children(*envs).empty();
    }

    std::string title(const Entry& entry) const {
        return fmt::format("{} {}", manager_.label, Strings::repairedUtf8(withoutChildExtension(entry.name, manager_)));
    }

    std::string_view nothingNeedsIt() const {
        if (manager_.language == Language::python)
            return uncheckedKinds_.empty()
                       ? "no version file or virtual environment in the scanned folders uses this one"
                       : "none of the version files and virtual environments in the scanned folders that could be read "
                         "uses this one";
        return uncheckedKinds_.empty()
                   ? "no version file in the scanned folders asks for this one"
                   : "none of the version files in the scanned folders that could be read asks for this one";
    }

    Remark remark(const Entry& entry, const Needs& need, bool isNewest) const {
        if (const std::size_t count = need.usedBy.size())
            return {count == 1 ? "Used by a virtual environment"
                               : fmt::format("Used by {} virtual environments", count),
                    fmt::format("These virtual environments were made from it and stop working without it: {}.",
                                describePaths(need.usedBy, mostPathsShown))};
        if (holdsEnvironments(entry.node))
            return {"Has virtual environments", "Virtual environments live inside it and would be removed with it."};
        if (const std::size_t count = need.pinnedBy.size())
            return {count == 1 ? "Pinned by a project" : fmt::format("Pinned by {} projects", count),
                    fmt::format("Projects ask for this version in {}.", describePaths(need.pinnedBy, mostPathsShown))};

        const std::string comesBack = "Projects that need this exact version will ask you to install it again.";
        if (isNewest) return {"Newest", comesBack};
        if (const Entry* newer = newerReleaseOfItsLine(entry.parsed))
            return {fmt::format("Newer {} release installed", entry.parsed.version.text(manager_.compatibleParts)),
                    fmt::format("{} is installed too, and {}. Projects in places the scan didn't cover may still need "
                                "it, so it isn't selected for you.",
                                title(*newer), nothingNeedsIt())};
        if (entry.parsed.version.isPrerelease) return {"Pre-release", comesBack};
        return {std::nullopt, comesBack};
    }

    Finding finding(const Entry& entry, const Needs& need, bool isNewest) const {
        Finding finding = findingAt(tree_, entry.node, {.id = "version:", .title = title(entry)});
        const auto [note, sentences] =
            need.isDefault ? Remark{"Default version", "It's the version you use by default, so it's kept."}
                           : remark(entry, need, isNewest);
        finding.note = note;
        finding.explanation = fmt::format("Installed with {}. {}", manager_.tool, sentences);
        finding.allowsSelection = !need.isDefault;
        if (need.isDefault) return finding;

        finding.command = manager_.uninstallCommand(entry.name);
        if (!uncheckedKinds_.empty())
            *finding.explanation += fmt::format(" Some {} in the scanned folders couldn't be checked (there were too "
                                                "many, or they couldn't be read), so one of them may still use it.",
                                                describeList(uncheckedKinds_));
        return finding;
    }

    const FileTree& tree_;
    const std::string& home_;
    const Manager& manager_;

    NodeId lastContainer_ = FileTree::root;
    std::vector<Entry> entries_;
    std::vector<Needs> needs_; ///< Of the entry at the same position.
    std::vector<Link> links_;
    /// The kinds of files that could not all be read, and so may need any version.
    std::vector<std::string> uncheckedKinds_;
};

Demand readDemand(const FileTree& tree, const std::string& home, const MarkerFiles& markers, std::stop_token stop) {
    if (tree.isDemo) return {};
    return {VersionPins::global(home), VersionPins::collect(tree, home, markers, mostPinFiles, stop),
            PythonEnvironments::find(tree, home, markers, mostEnvironments, stop)};
}

} // namespace

std::vector<FindingSection> sections(const FileTree& tree, const std::string& home, const MarkerFiles& markers,
                                     std::stop_token stop) {
    std::vector<FindingSection> result;
    std::optional<Demand> demand;
    for (const Manager& manager : managers()) {
        if (stop.stop_requested()) return result;
        Installation installation(tree, home, manager);
        if (!installation.offersChoice()) continue;
        if (!demand) demand = readDemand(tree, home, markers, stop);
        installation.noteNeeds(*demand);
        if (FindingSection section = installation.section(); !section.findings.empty())
            result.push_back(std::move(section));
    }
    for (const auto& section : {homebrewOldVersions(tree), oldXcodes(tree, home)})
        if (section) result.push_back(*section);
    return result;
}

} // namespace VersionAnalyzer
