#include "core/python/Explanation.h"

#include "core/python/Marker.h"
#include "core/text/Describe.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

#include <algorithm>

namespace PythonRecords {
namespace {

constexpr std::size_t mostNamesShown = 3;

/// The marker under which each package is listed.
using Conditions = std::map<std::string, std::string>;

/// The missing packages, by what the listing says about them.
struct Reasons {
    Conditions unmet;
    Conditions open;
    std::vector<std::string> maybeSeeded;
    std::vector<std::string> unlisted;
};

const char* byCount(std::size_t count, const char* one, const char* many) {
    return count == 1 ? one : many;
}

std::string conditional(const Conditions& conditions, std::string_view one, std::string_view many) {
    if (conditions.size() == 1) {
        const auto& [name, marker] = *conditions.begin();
        return fmt::format("{} only for `{}`, which {} here", name, marker, one);
    }
    std::vector<std::string> names;
    std::vector<std::string> markers;
    for (const auto& [name, marker] : conditions) {
        names.push_back(name);
        if (markers.size() < mostNamesShown) markers.push_back("`" + marker + "`");
    }
    return fmt::format("{} only for conditions that {} here ({})", shortList(names), many,
                       Strings::joined(markers, ", "));
}

std::vector<std::string> conditionSentences(const Reasons& reasons) {
    std::vector<std::string> sentences;
    if (!reasons.unmet.empty()) sentences.push_back(conditional(reasons.unmet, "doesn't hold", "don't hold"));
    if (!reasons.open.empty())
        sentences.push_back(conditional(reasons.open, "can't be worked out", "can't be worked out"));
    return sentences;
}

std::string describeParts(const std::vector<Part>& parts) {
    std::vector<std::string> groups;
    std::vector<std::string> extras;
    for (const auto& part : parts)
        (part.isExtra ? extras : groups).push_back(part.name);
    std::vector<std::string> texts;
    if (!groups.empty()) {
        texts.push_back(
            fmt::format("its dependency group{} {}", byCount(groups.size(), "", "s"), describeList(groups)));
    }
    if (!extras.empty()) texts.push_back("its optional dependencies " + describeList(extras));
    return Strings::joined(texts, " and ");
}

std::string leavesOut(Tool tool) {
    if (tool == Tool::pdm) return "which `pdm install` may leave out";
    if (tool == Tool::pip)
        return "which pip leaves out (pip 25.1 or later can install a dependency group, with --group)";
    return fmt::format("which {} leaves out", toolCommand(tool));
}

/// The missing packages that no other missing one needs, sorted; all of them when they need each other in a circle.
std::vector<std::string> topNames(const Names& missing, Accounting& accounting) {
    Names top = missing;
    for (const auto& name : missing) {
        for (const auto& need : accounting.needs(name))
            top.erase(need.name);
    }
    const Names& names = top.empty() ? missing : top;
    return {names.begin(), names.end()};
}

class Explainer {
public:
    Explainer(const Settlement& settlement, const Listing& listing, Accounting& accounting)
        : settlement_(settlement), listing_(listing), installed_(accounting.installed),
          top_(topNames(settlement.missing, accounting)) {}

    NotEnough explain() const {
        if (unaskablePartsBringAll()) return onlyInUnaskableParts();
        if (std::ranges::all_of(top_, [&](auto& name) { return listing_.workspaceMembers.contains(name); })) {
            return fromWorkspace();
        }
        const Reasons reasons = sortByReason();
        return reasons.maybeSeeded.size() == top_.size() ? onlySeeds() : notListed(reasons);
    }

private:
    bool unaskablePartsBringAll() const {
        Names brought;
        for (const auto& part : settlement_.unaskable)
            brought.insert(part.brings.begin(), part.brings.end());
        return std::ranges::includes(brought, settlement_.missing);
    }

    Reasons sortByReason() const {
        const Interpreter python = restorePython(listing_.tool, installed_);
        Reasons reasons;
        for (const Requirement* asked : listing_.asked()) {
            if (!asked->marker || !std::ranges::binary_search(top_, asked->name)) continue;
            const auto holds = evaluateMarker(*asked->marker, python);
            if (holds != Truth::yes)
                (holds == Truth::no ? reasons.unmet : reasons.open).emplace(asked->name, *asked->marker);
        }
        std::erase_if(reasons.unmet, [&](const auto& condition) { return reasons.open.contains(condition.first); });

        const Names seeds = mayBeSeeded(listing_.tool, python);
        for (const auto& name : top_) {
            if (reasons.unmet.contains(name) || reasons.open.contains(name)) continue;
            (seeds.contains(name) ? reasons.maybeSeeded : reasons.unlisted).push_back(name);
        }
        return reasons;
    }

    NotEnough onlyInUnaskableParts() const {
        const std::string parts = describeParts(settlement_.unaskable);
        return {"Needs " + parts,
                fmt::format("{0} lists everything installed in the environment, but {1}{2} {3} only in {4}, {5}, so "
                            "setting the environment up again from {0} may not bring {6} back.",
                            listing_.file, describedList(top_), withNote(), byCount(top_.size(), "is", "are"), parts,
                            leavesOut(listing_.tool), pronoun())};
    }

    NotEnough fromWorkspace() const {
        return {"Has uv workspace members",
                fmt::format("{}{} {} from other projects of the uv workspace, which can't be checked from here, so it "
                            "isn't clear that {} sets the environment up again the same way.",
                            shortList(top_), withNote(), byCount(top_.size(), "comes", "come"),
                            toolCommand(listing_.tool))};
    }

    NotEnough onlySeeds() const {
        return {"May not come back",
                fmt::format("{0} lists everything installed in the environment except {1}{2}, which a new {3} "
                            "environment gets or not depending on {3}'s settings and the Python, so {4} may not come "
                            "back.",
                            listing_.file, shortList(top_), withNote(), toolName(listing_.tool),
                            byCount(top_.size(), "it", "they"))};
    }

    NotEnough notListed(const Reasons& reasons) const {
        const char* note = !reasons.unlisted.empty() ? "Not everything is listed"
                           : reasons.open.empty()    ? "Listed only for other Pythons or systems"
                                                     : "A condition can't be worked out";
        const bool isCertain = !reasons.unlisted.empty() || !reasons.unmet.empty();
        const std::string ending =
            isCertain
                ? fmt::format("so setting the environment up again from {} wouldn't bring {} back", listing_.file,
                              pronoun())
                : fmt::format("so it isn't clear that setting the environment up again from {} would bring {} back",
                              listing_.file, pronoun());
        return {note, fmt::format("{}{}, {}.", whatIsLeftOut(reasons), seedsRemark(reasons), ending)};
    }

    std::string whatIsLeftOut(const Reasons& reasons) const {
        const auto sentences = conditionSentences(reasons);
        if (reasons.unlisted.empty())
            return listing_.file + " names " + Strings::joined(sentences, ", and ") + withNote();
        std::string text = fmt::format(
            "{} doesn't list everything installed in the environment: {}{} {} missing from it", listing_.file,
            describedList(reasons.unlisted), withNote(), byCount(reasons.unlisted.size(), "is", "are"));
        for (const auto& sentence : sentences)
            text += "; it names " + sentence;
        return text;
    }

    std::string seedsRemark(const Reasons& reasons) const {
        if (reasons.maybeSeeded.empty()) return "";
        return fmt::format("; {0} may or may not come back with a new {1} environment (that depends on {1}'s settings)",
                           shortList(reasons.maybeSeeded), toolName(listing_.tool));
    }

    std::string described(const std::string& name) const {
        if (listing_.workspaceMembers.contains(name)) return name + " (from the uv workspace)";
        const auto place = installed_.locations.find(name);
        if (place == installed_.locations.end()) return name;
        if (place->second.empty()) return name + " (installed from a folder or a link)";
        return name + " (installed from " + shownPlace(place->second) + ")";
    }

    std::string describedList(std::vector<std::string> names) const {
        for (auto& name : names)
            name = described(name);
        return shortList(std::move(names));
    }

    std::string withNote() const {
        const std::size_t dependents = settlement_.missing.size() - top_.size();
        if (dependents == 0) return "";
        return fmt::format(" (with {} package{} {})", dependents, byCount(dependents, "", "s"),
                           byCount(top_.size(), "it needs", "they need"));
    }

    const char* pronoun() const { return byCount(top_.size(), "it", "them"); }

    const Settlement& settlement_;
    const Listing& listing_;
    const Installed& installed_;
    std::vector<std::string> top_;
};

} // namespace

NotEnough explain(const Settlement& settlement, const Listing& listing, Accounting& accounting) {
    return Explainer(settlement, listing, accounting).explain();
}

std::string shortList(std::vector<std::string> names) {
    if (const std::size_t count = names.size(); count > mostNamesShown) {
        names.resize(mostNamesShown);
        names.push_back(fmt::format("{} more", count - mostNamesShown));
    }
    return describeList(names);
}

} // namespace PythonRecords
