#include "core/python/Listing.h"

#include <algorithm>
#include <ranges>
#include <utility>

namespace PythonRecords {
namespace {

struct ToolWords {
    std::string_view name;
    std::string_view command;
};

/// In the order of `Tool`.
constexpr ToolWords toolWords[] = {
    {"uv", "`uv sync`"}, {"Poetry", "`poetry install`"}, {"PDM", "`pdm install`"}, {"Pipenv", "`pipenv install`"},
    {"pip", "pip"},
};

} // namespace

std::string_view toolName(Tool tool) {
    return toolWords[std::to_underlying(tool)].name;
}

std::string_view toolCommand(Tool tool) {
    return toolWords[std::to_underlying(tool)].command;
}

std::vector<const Requirement*> Listing::asked() const {
    std::vector<const Requirement*> result;
    const auto add = [&](const Requirements& list) {
        for (const auto& requirement : list)
            result.push_back(&requirement);
    };
    const auto addParts = [&](const RequirementsByName& parts, const Names& names) {
        for (const auto& name : names) {
            if (const auto part = parts.find(name); part != parts.end()) add(part->second);
        }
    };
    add(requirements);
    addParts(extras, askedExtras);
    addParts(groups, askedGroups);
    return result;
}

bool Listing::namesPackages() const {
    const auto namesOthers = [&](const Requirements& list) {
        return std::ranges::any_of(list, [&](const Requirement& each) { return !project.contains(each.name); });
    };
    return unnamed > 0 || namesOthers(requirements) || std::ranges::any_of(extras | std::views::values, namesOthers) ||
           std::ranges::any_of(groups | std::views::values, namesOthers);
}

} // namespace PythonRecords
