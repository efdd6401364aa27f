#include "core/python/Settling.h"

#include "core/python/RequirementsFile.h"
#include "core/python/TreeFiles.h"
#include "platform/base/Collections.h"

namespace PythonRecords {
namespace {

bool canAskForExtras(const Listing& listing) {
    return listing.tool == Tool::uv || listing.tool == Tool::poetry ||
           (listing.tool == Tool::pip && listing.installsProject);
}

bool canAskForGroups(const Listing& listing) {
    return listing.tool == Tool::uv || listing.tool == Tool::poetry || listing.tool == Tool::pipenv;
}

class Settler {
public:
    Settler(Listing& listing, Accounting& accounting)
        : listing(listing), accounting(accounting), tree(accounting.tree), budget(accounting.budget) {}

    Settlement settle() {
        result.missing = accounting.missing(listing);
        for (const auto& [name, extra] : listing.extras)
            tryPart({.isExtra = true, .name = name}, extra);
        for (const auto& [name, group] : listing.groups)
            tryPart({.isExtra = false, .name = name}, group);
        if (listing.tool == Tool::pip && !isDone()) {
            for (const NodeId file : otherRequirementFiles(accounting.folder, tree))
                tryFile(file);
        }
        if (result.missing.empty()) result.unreadable.reset();
        return std::move(result);
    }

private:
    bool isDone() const { return result.missing.empty() || budget.isSpent(); }

    void tryPart(Part part, const Requirements& requirements) {
        if (isDone()) return;
        part.brings = accounting.accounted(requirements, restorePython(listing.tool, accounting.installed));
        std::erase_if(part.brings, [&](const std::string& name) { return !result.missing.contains(name); });
        if (part.brings.empty()) return;

        if (part.isExtra ? canAskForExtras(listing) : canAskForGroups(listing)) {
            (part.isExtra ? listing.askedExtras : listing.askedGroups).insert(part.name);
            result.missing = accounting.missing(listing);
        } else if (budget.keep(part.brings.size() * sizeof(Part))) {
            result.unaskable.push_back(std::move(part));
        }
    }

    void tryFile(NodeId file) {
        const auto text = isDone() ? std::nullopt : projectFileContents(file, tree, budget);
        if (!text) return;
        auto listed = requirements(*text, tree.path(file), std::nullopt, tree, budget);
        const Listing alone{.requirements = std::move(listed.requirements), .places = std::move(listed.places)};

        // The file is tried in the listing itself, and taken out again unless it helps.
        const auto requirementCount = listing.requirements.size();
        const auto placeCount = listing.places.size();
        appendAll(listing.requirements, alone.requirements);
        appendAll(listing.places, alone.places);
        Names missing = accounting.missing(listing);
        if (missing.size() < result.missing.size() && hasReadableConditions(alone, file)) {
            listing.requirementFiles.emplace_back(tree.nameBytes(file));
            if (!listing.includeProblem) listing.includeProblem = listed.includeProblem;
            result.missing = std::move(missing);
        } else {
            listing.requirements.resize(requirementCount);
            listing.places.resize(placeCount);
        }
    }

    /// Records the first file that hasn't.
    bool hasReadableConditions(const Listing& listed, NodeId file) {
        const auto condition = invalidCondition(listed);
        if (condition && !result.unreadable) result.unreadable = UnreadableCondition{tree.name(file), *condition};
        return !condition;
    }

    Listing& listing;
    Accounting& accounting;
    const FileTree& tree;
    Budget& budget;
    Settlement result;
};

} // namespace

Settlement settle(Listing& listing, Accounting& accounting) {
    return Settler(listing, accounting).settle();
}

} // namespace PythonRecords
