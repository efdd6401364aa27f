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
        : listing_(listing), accounting_(accounting), tree_(accounting.tree), budget_(accounting.budget) {}

    Settlement settle() {
        result_.missing = accounting_.missing(listing_);
        for (const auto& [name, extra] : listing_.extras)
            tryPart({.isExtra = true, .name = name}, extra);
        for (const auto& [name, group] : listing_.groups)
            tryPart({.isExtra = false, .name = name}, group);
        if (listing_.tool == Tool::pip && !isDone()) {
            for (const NodeId file : otherRequirementFiles(accounting_.folder, tree_))
                tryFile(file);
        }
        if (result_.missing.empty()) result_.unreadable.reset();
        return std::move(result_);
    }

private:
    bool isDone() const { return result_.missing.empty() || budget_.isSpent(); }

    void tryPart(Part part, const Requirements& requirements) {
        if (isDone()) return;
        part.brings = accounting_.accounted(requirements, restorePython(listing_.tool, accounting_.installed));
        std::erase_if(part.brings, [&](const std::string& name) { return !result_.missing.contains(name); });
        if (part.brings.empty()) return;

        if (part.isExtra ? canAskForExtras(listing_) : canAskForGroups(listing_)) {
            (part.isExtra ? listing_.askedExtras : listing_.askedGroups).insert(part.name);
            result_.missing = accounting_.missing(listing_);
        } else if (budget_.keep(part.brings.size() * sizeof(Part))) {
            result_.unaskable.push_back(std::move(part));
        }
    }

    void tryFile(NodeId file) {
        const auto text = isDone() ? std::nullopt : projectFileContents(file, tree_, accounting_.home, budget_);
        if (!text) return;
        auto listed = requirements(*text, tree_.path(file), std::nullopt, tree_, accounting_.home, budget_);
        const Listing alone{.requirements = std::move(listed.requirements), .places = std::move(listed.places)};

        // The file is tried in the listing itself, and taken out again unless it helps.
        const auto requirementCount = listing_.requirements.size();
        const auto placeCount = listing_.places.size();
        appendAll(listing_.requirements, alone.requirements);
        appendAll(listing_.places, alone.places);
        Names missing = accounting_.missing(listing_);
        if (missing.size() < result_.missing.size() && hasReadableConditions(alone, file)) {
            listing_.requirementFiles.emplace_back(tree_.nameBytes(file));
            if (!listing_.includeProblem) listing_.includeProblem = listed.includeProblem;
            result_.missing = std::move(missing);
        } else {
            listing_.requirements.resize(requirementCount);
            listing_.places.resize(placeCount);
        }
    }

    /// Records the first file that hasn't.
    bool hasReadableConditions(const Listing& listed, NodeId file) {
        const auto condition = invalidCondition(listed);
        if (condition && !result_.unreadable) result_.unreadable = UnreadableCondition{tree_.name(file), *condition};
        return !condition;
    }

    Listing& listing_;
    Accounting& accounting_;
    const FileTree& tree_;
    Budget& budget_;
    Settlement result_;
};

} // namespace

Settlement settle(Listing& listing, Accounting& accounting) {
    return Settler(listing, accounting).settle();
}

} // namespace PythonRecords
