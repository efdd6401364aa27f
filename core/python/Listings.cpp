#include "core/python/Listings.h"

#include "core/python/LockFile.h"
#include "core/python/Pipfile.h"
#include "core/python/PyProject.h"
#include "core/python/RequirementsFile.h"
#include "core/python/SetupFiles.h"
#include "core/python/TreeFiles.h"
#include "platform/base/Path.h"

#include <fmt/format.h>

#include <algorithm>

namespace PythonRecords {
namespace {

constexpr std::pair<std::string_view, Tool> lockFiles[] = {
    {"uv.lock", Tool::uv},
    {"poetry.lock", Tool::poetry},
    {"pdm.lock", Tool::pdm},
};

constexpr std::string_view listsNothing = "it doesn't list any packages";
constexpr std::string_view namesNothingNeeded = "it doesn't name any package the project needs";

struct ProjectFile {
    std::string name; ///< As stored.
    std::string text;
};

/// A setup.py or setup.cfg that could be read.
struct SetupFile {
    std::string name;
    std::optional<ProjectInstall> install;
};

class FolderReader {
public:
    FolderReader(NodeId folder, const FileTree& tree, const std::string& home, Budget& budget)
        : folder_(folder), path_(tree.path(folder)), tree_(tree), home_(home), budget_(budget) {}

    Listings read() {
        readProjectDescription();
        for (const auto& [name, tool] : lockFiles) {
            if (const auto lock = file(name)) addLockFile(*lock, tool);
        }
        if (const auto lock = file("Pipfile.lock"))
            admit(pipfileLock(lock->text, lock->name, path_, budget_), listsNothing);
        if (const auto list = file("Pipfile")) admit(pipfile(list->text, list->name, path_, budget_), listsNothing);
        if (const auto list = file("requirements.txt")) addRequirementsFile(*list);
        if (pyproject_) addPyProject();
        if (setupPy_) {
            addSetupFile(*setupPy_, "it's empty",
                         "it doesn't name any package the project needs in a way that can be read");
        }
        if (setupCfg_) {
            addSetupFile(*setupCfg_, "it only holds settings for tools, not the project's packages",
                         namesNothingNeeded);
        }
        return std::move(result_);
    }

private:
    /// None when there is no such file, or when it can't be read, which is noted.
    std::optional<ProjectFile> file(std::string_view name) {
        const auto node = childFile(folder_, name, tree_);
        if (!node) return std::nullopt;
        const std::string storedName = tree_.name(*node);
        if (auto text = projectFileContents(*node, tree_, home_, budget_))
            return ProjectFile{storedName, std::move(*text)};
        note(storedName, {"Couldn't read " + storedName, "it couldn't be read"});
        return std::nullopt;
    }

    void readProjectDescription() {
        if (const auto toml = file("pyproject.toml")) {
            pyprojectName_ = toml->name;
            pyproject_ = PyProject::read(toml->text, path_, budget_);
        }
        if (const auto py = file("setup.py")) setupPy_ = SetupFile{py->name, setupPyInstall(py->text, path_, budget_)};
        if (const auto cfg = file("setup.cfg"))
            setupCfg_ = SetupFile{cfg->name, setupCfgInstall(cfg->text, path_, budget_)};
    }

    bool hasPyProjectFile() const { return childFile(folder_, "pyproject.toml", tree_).has_value(); }

    std::optional<ProjectInstall> projectInstall() const {
        auto install = pyproject_ ? pyproject_->install(budget_) : std::nullopt;
        if (!install && setupPy_) install = setupPy_->install;
        if (!install && setupCfg_) install = setupCfg_->install;
        return install;
    }

    void addLockFile(const ProjectFile& lock, Tool tool) {
        const auto packages = lockPackages(lock.text, budget_);
        if (packages.all == packages.project) {
            noteNoPackages(lock.name, packages.project.empty()
                                          ? listsNothing
                                          : "it lists only the project itself, not any package it needs");
        } else if (!hasPyProjectFile()) {
            note(lock.name, {lock.name + " without pyproject.toml",
                             "nothing next to it (a pyproject.toml) says which of its packages the project asks for"});
        } else if (auto listing = pyproject_ ? pyproject_->listing(tool, lock.name, budget_) : std::nullopt) {
            admit(std::move(*listing), lock.name + " doesn't name any package the project needs");
        }
    }

    void addRequirementsFile(const ProjectFile& list) {
        const auto install = projectInstall();
        auto listed = requirements(list.text, Path::append(path_, list.name), install, tree_, home_, budget_);
        Listing listing{
            .file = list.name,
            .requirements = std::move(listed.requirements),
            .unnamed = listed.unnamed,
            .places = std::move(listed.places),
            .project = std::move(listed.project),
            .requirementFiles = {list.name},
            .includeProblem = std::move(listed.includeProblem),
        };
        std::ranges::move(listed.projectNeeds, std::back_inserter(listing.requirements));
        if (!listed.installsProject) return admit(std::move(listing), "it doesn't name any package");

        if (install) listing.pythonNeeds = install->pythonNeeds;
        requireBuildSystem(listing);
        admit(std::move(listing), "it only installs the project itself, which doesn't name any package it needs");
    }

    void addPyProject() {
        const auto tool = pyproject_->tool();
        auto listing = tool ? pyproject_->listing(*tool, pyprojectName_, budget_) : std::nullopt;
        if (!listing) {
            return noteNoPackages(pyprojectName_, "it only holds settings for tools (a formatter or test runner, for "
                                                  "example), not the packages the project needs");
        }
        if (listing->installsProject) requireBuildSystem(*listing);
        admit(std::move(*listing), namesNothingNeeded);
    }

    void addSetupFile(const SetupFile& setup, std::string_view whyNoProject, std::string_view whyNoPackages) {
        if (!setup.install) return noteNoPackages(setup.name, whyNoProject);
        Listing listing{
            .file = setup.name,
            .requirements = setup.install->dependencies,
            .project = setup.install->names,
            .extras = setup.install->extras,
            .installsProject = true,
            .pythonNeeds = setup.install->pythonNeeds,
        };
        requireBuildSystem(listing);
        admit(std::move(listing), whyNoPackages);
    }

    /// For a listing from which pip would install the project itself.
    void requireBuildSystem(Listing& listing) const {
        const bool canBeBuilt =
            (pyproject_ && pyproject_->hasBuildSystem) || setupPy_ || (setupCfg_ && hasPyProjectFile());
        if (canBeBuilt || !listing.namesPackages()) return;
        listing.problem = Problem{
            "Nothing says how to build the project",
            listing.file + " installs the project itself (`-e .`), but nothing says how to build it (no [build-system] "
                           "table in pyproject.toml, and no setup.py), so pip may not be able to",
        };
    }

    void admit(Listing listing, std::string_view whyNoPackages) {
        if (listing.problem) {
            note(listing.file, *listing.problem);
        } else if (listing.namesPackages()) {
            result_.usable.push_back(std::move(listing));
        } else {
            noteNoPackages(listing.file, whyNoPackages);
        }
    }

    void noteNoPackages(const std::string& name, std::string_view why) {
        note(name, {name + " lists no packages", std::string(why)});
    }

    void note(const std::string& name, const Problem& problem) { result_.weak.push_back(weakNote(name, problem)); }

    NodeId folder_;
    std::string path_;
    const FileTree& tree_;
    const std::string& home_;
    Budget& budget_;
    std::string pyprojectName_;
    std::optional<PyProject> pyproject_;
    std::optional<SetupFile> setupPy_;
    std::optional<SetupFile> setupCfg_;
    Listings result_;
};

} // namespace

Listings listings(NodeId folder, const FileTree& tree, const std::string& home, Budget& budget) {
    return FolderReader(folder, tree, home, budget).read();
}

NotEnough weakNote(std::string_view file, const Problem& problem) {
    return {problem.note, fmt::format("The project has {}, but {}. Nothing else lists what was installed in it, so it "
                                      "may not be possible to set it up the same way again.",
                                      file, problem.why)};
}

} // namespace PythonRecords
