#include "core/python/PythonRecords.h"

#include "core/python/Explanation.h"
#include "core/python/Listings.h"
#include "core/python/Restore.h"
#include "core/python/TreeFiles.h"
#include "core/text/Describe.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <fmt/format.h>

namespace PythonRecords {
namespace {

constexpr const char* uncheckedNote = "Couldn't check what's installed";
constexpr const char* unreadableConditionNote = "Couldn't read a condition";

/// The verdict from one listing.
struct Candidate {
    PythonRecord record;
    bool isPreferred = false; ///< It names every package, so its trouble is the one worth telling.
};

/// What the folder has in place of a list that could be used.
PythonRecord judgeWithoutListing(NodeId folder, const FileTree& tree) {
    if (const auto files = otherRequirementFiles(folder, tree); !files.empty()) {
        const std::string name = tree.name(files.front());
        return weakNote(name,
                        {"Only " + name, "a file with that name usually lists only some packages (for development "
                                         "or testing, for example), not everything installed here"});
    }
    for (const NodeId child : tree.children(folder)) {
        if (!tree.isDirectory(child) || Unicode::lowercased(tree.nameBytes(child)) != "requirements") continue;
        return weakNote("a requirements folder",
                        {"Only a requirements folder",
                         "it holds several lists, and nothing says which ones this environment was made from"});
    }
    for (const auto condaName : {"environment.yml", "environment.yaml"}) {
        const auto file = childFile(folder, condaName, tree);
        if (!file) continue;
        const std::string name = tree.name(*file);
        return weakNote(
            name,
            {"Only " + name, "that file describes a Conda environment, and this one was made with Python's own venv"});
    }
    return Nothing{};
}

std::string describeFiles(const Listing& listing) {
    std::vector<std::string> files;
    if (listing.tool != Tool::pip || listing.installsProject || listing.requirementFiles.empty()) {
        files.push_back(listing.file);
    }
    for (const auto& file : listing.requirementFiles)
        files.push_back(Strings::repairedUtf8(file));
    return describeList(files);
}

Candidate judgeListing(Listing listing, const std::string& environment, Accounting& accounting) {
    if (const auto condition = invalidCondition(listing)) {
        return {NotEnough{unreadableConditionNote,
                          fmt::format("{} has a condition pip and the other tools can't read (`{}`), so setting the "
                                      "environment up again from it would fail.",
                                      listing.file, *condition)}};
    }
    const Settlement settlement = settle(listing, accounting);
    if (settlement.missing.empty()) {
        const auto problem = restoreProblem(listing, accounting.installed, environment);
        if (!problem) return {Listed{describeFiles(listing), restore(listing, accounting.installed, environment)}};
        return {NotEnough{problem->note, fmt::format("{} lists everything installed in the environment, but {}.",
                                                     listing.file, problem->why)},
                true};
    }
    if (const auto& other = settlement.unreadable) {
        return {
            NotEnough{unreadableConditionNote,
                      fmt::format("{} doesn't list everything installed in the environment, and {}, which lists "
                                  "more, has a condition pip can't read (`{}`), so setting the environment up again "
                                  "from them would fail.",
                                  listing.file, other->file, other->condition)}};
    }
    const NotEnough shortfall = explain(settlement, listing, accounting);
    return {shortfall, shortfall.note.starts_with("Needs ")};
}

PythonRecord bestVerdict(std::vector<Listing> usable, const std::string& environment, Accounting& accounting) {
    std::optional<Candidate> best;
    for (auto& listing : usable) {
        Candidate candidate = judgeListing(std::move(listing), environment, accounting);
        if (std::holds_alternative<Listed>(candidate.record)) return candidate.record;
        if (!best || (candidate.isPreferred && !best->isPreferred)) best = std::move(candidate);
    }
    return best ? best->record : Nothing{};
}

PythonRecord judgeWithin(Budget& budget, NodeId folder, NodeId environment, const FileTree& tree,
                         const std::string& home) {
    Listings found = listings(folder, tree, home, budget);
    if (found.usable.empty()) return found.weak.empty() ? judgeWithoutListing(folder, tree) : found.weak.front();

    const std::string& firstFile = found.usable.front().file;
    const auto packages = installed(environment, tree, home);
    if (!packages) {
        return NotEnough{uncheckedNote,
                         firstFile + " lists packages, but which packages are installed in the environment couldn't be "
                                     "checked (its site-packages folder wasn't found, or wasn't fully scanned), so it "
                                     "isn't clear that the list has all of them."};
    }
    if (!packages->hidden.empty()) {
        return NotEnough{uncheckedNote,
                         fmt::format("{} lists packages, but some packages in the environment were installed in a way "
                                     "that doesn't say which they are ({}), so it isn't clear that the list has all of "
                                     "them.",
                                     firstFile, shortList(packages->hidden))};
    }
    Accounting accounting(*packages, folder, tree, home, budget);
    return bestVerdict(std::move(found.usable), std::string(tree.nameBytes(environment)), accounting);
}

/// Notes and explanations quote the project's files, where a name or a condition can be of any length.
void shorten(std::string& text, std::size_t limit) {
    if (text.size() > limit) text = std::string(Strings::truncatedUtf8(text, limit)) + "…";
}

} // namespace

PythonRecord judge(NodeId folder, NodeId environment, const FileTree& tree, const std::string& home,
                   std::stop_token stop) {
    constexpr std::size_t longestNote = 300;
    constexpr std::size_t longestExplanation = 4'000;

    Budget budget(std::move(stop));
    PythonRecord record = judgeWithin(budget, folder, environment, tree, home);
    if (budget.isSpent()) {
        return NotEnough{"Couldn't read its package lists",
                         "The project's files hold more than can be followed, so it isn't clear that they list "
                         "everything installed in the environment."};
    }
    if (auto* shortfall = std::get_if<NotEnough>(&record)) {
        shorten(shortfall->note, longestNote);
        shorten(shortfall->explanation, longestExplanation);
    }
    return record;
}

std::optional<std::string> firstListingFile(NodeId folder, const FileTree& tree, const std::string& home,
                                            std::stop_token stop) {
    Budget budget(std::move(stop));
    const Listings found = listings(folder, tree, home, budget);
    if (found.usable.empty()) return std::nullopt;
    return found.usable.front().file;
}

} // namespace PythonRecords
