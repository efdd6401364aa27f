#include "core/python/DependencyGroups.h"

#include "platform/base/Collections.h"

namespace PythonRecords {
namespace {

constexpr std::size_t longestChain = 32;
constexpr std::size_t mostIncludedRequirements = 100'000;

class GroupResolver {
public:
    GroupResolver(const DependencyGroups& groups, Budget& budget) : groups_(groups), budget_(budget) {}

    RequirementsByName resolved;

    /// Adds the group to `resolved`, or says why it can't.
    std::expected<void, std::string> resolve(const std::string& name) {
        if (resolved.contains(name)) return {};
        if (contains(chain_, name)) return std::unexpected("include one another in a loop");
        if (chain_.size() == longestChain) return std::unexpected("include one another too many levels deep");
        const auto group = groups_.find(name);
        if (group == groups_.end()) return std::unexpected("include one that isn't there (" + name + ")");

        chain_.push_back(name);
        auto requirements = gather(group->second);
        chain_.pop_back();
        if (!requirements) return std::unexpected(requirements.error());
        resolved.emplace(name, std::move(*requirements));
        return {};
    }

private:
    std::expected<Requirements, std::string> gather(const DependencyGroup& group) {
        Requirements result;
        std::set<Requirement> seen;
        const auto addNew = [&](const Requirements& list) {
            for (const auto& requirement : list) {
                if (budget_.keep(requirement) && seen.insert(requirement).second) result.push_back(requirement);
            }
        };
        addNew(group.requirements);
        for (const auto& name : group.includes) {
            if (auto outcome = resolve(name); !outcome) return std::unexpected(outcome.error());
            const Requirements& more = resolved.at(name);
            included_ += more.size();
            if (included_ > mostIncludedRequirements || budget_.isSpent()) {
                return std::unexpected("include more than can be followed");
            }
            addNew(more);
        }
        return result;
    }

    const DependencyGroups& groups_;
    Budget& budget_;
    std::vector<std::string_view> chain_; ///< The groups being resolved, outermost first.
    std::size_t included_ = 0;
};

} // namespace

std::expected<RequirementsByName, std::string> followIncludes(const DependencyGroups& groups, Budget& budget) {
    GroupResolver resolver(groups, budget);
    for (const auto& [name, group] : groups) {
        if (auto outcome = resolver.resolve(name); !outcome) return std::unexpected(outcome.error());
    }
    return std::move(resolver.resolved);
}

} // namespace PythonRecords
