#include "core/python/Accounting.h"

#include "core/python/Marker.h"
#include "core/python/TreeFiles.h"
#include "core/scan/PlaceGate.h"
#include "core/scan/SmallFile.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"

#include <algorithm>

namespace PythonRecords {
namespace {

/// What looking at one requirement is charged, besides its marker.
constexpr std::size_t costOfVisit = 32;

std::size_t costOfLookUp(const Requirement& package) {
    const auto costOfName = [](const std::string& name) { return costOfVisit + name.size(); };
    return costOfName(package.name) + sumOf(package.extras, costOfName);
}

/// From 3.12 on, new environments come without setuptools.
bool isBefore312(const Interpreter& python) {
    return python.hasVersion() && python.majorMinor() < Numbers{3, 12};
}

std::optional<std::string> metadataStart(NodeId distInfo, const FileTree& tree, const std::string& home) {
    const auto file = childFile(distInfo, "METADATA", tree);
    if (tree.isDemo || !file || tree.has(*file, NodeFlags::cloudOnly)) return std::nullopt;
    const std::string path = tree.path(*file);
    if (!PlaceGate::shared().mayTouch(path, home)) return std::nullopt;
    return SmallFile::contentsWithoutLinks(path, environmentFileLimit, false);
}

/// The "Requires-Dist" lines of a package's metadata header; nothing when the header is longer than what is read.
Requirements needsOfPackage(NodeId distInfo, const FileTree& tree, const std::string& home) {
    constexpr std::string_view key = "requires-dist:";
    const auto text = metadataStart(distInfo, tree, home);
    if (!text) return {};
    Requirements needs;
    auto lines = Strings::lines(*text, Strings::Empty::keep);
    // What follows the last line break is not an empty line.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (const auto line : lines) {
        if (line.empty()) return needs;
        if (!Strings::startsWithIgnoringAsciiCase(line, key)) continue;
        if (auto need = requirement(line.substr(key.size()))) needs.push_back(std::move(*need));
    }
    return text->size() < environmentFileLimit ? needs : Requirements();
}

} // namespace

Interpreter restorePython(Tool tool, const Installed& installed) {
    const Interpreter& made = installed.python;
    if (tool == Tool::pdm || !made.hasVersion()) return {};
    if (tool != Tool::uv) return made.orLaterPatch();
    // uv is asked for a series only, and prefers CPython.
    return {.version = made.majorMinor(),
            .implementation = made.implementation == "cpython" ? made.implementation : std::nullopt};
}

Names seeded(Tool tool, const Interpreter& python) {
    if (tool == Tool::uv || tool == Tool::pdm) return {};
    if (tool == Tool::pip && isBefore312(python)) return {"pip", "setuptools"};
    return {"pip"};
}

Names mayBeSeeded(Tool tool, const Interpreter& python) {
    if (tool != Tool::poetry && tool != Tool::pipenv) return {};
    if (python.hasVersion() && !isBefore312(python)) return {};
    return {"setuptools", "wheel"};
}

std::optional<std::string> invalidCondition(const Listing& listing) {
    std::optional<std::string> first;
    const auto check = [&](const auto& entries) {
        for (const auto& entry : entries) {
            if (first || !entry.marker || *entry.marker == untranslatedMarker) continue;
            if (!evaluateMarker(*entry.marker, {})) first = entry.marker;
        }
    };
    check(listing.requirements);
    for (const auto& [name, extra] : listing.extras)
        check(extra);
    for (const auto& [name, group] : listing.groups)
        check(group);
    check(listing.places);
    return first;
}

Accounting::Accounting(const Installed& installed, NodeId folder, const FileTree& tree, const std::string& home,
                       Budget& budget)
    : installed(installed), folder(folder), tree(tree), home(home), budget(budget),
      projectPlace_(PlaceGate::normalize(tree.path(folder))) {}

const Requirements& Accounting::needs(const std::string& package) {
    static const Requirements nothing;
    const auto distInfo = installed.metadata.find(package);
    if (distInfo == installed.metadata.end()) return nothing;
    const auto [known, isNew] = knownNeeds_.try_emplace(package);
    if (isNew) known->second = needsOfPackage(distInfo->second, tree, home);
    return known->second;
}

Names Accounting::accounted(const Requirements& requirements, const Interpreter& python) {
    Pending pending;
    for (const auto& requirement : requirements) {
        if (applies(requirement.marker, python)) pending.push_back(&requirement);
    }
    return reachedFrom(std::move(pending), python);
}

Names Accounting::missing(const Listing& listing) {
    const Interpreter python = restorePython(listing.tool, installed);
    const Names seeds = seeded(listing.tool, python);
    const Names reached = broughtBack(listing, python);
    budget.spend(installed.names.size() * costOfVisit);

    Names result = installed.names;
    std::erase_if(result, [&](const std::string& name) {
        return reached.contains(name) || seeds.contains(name) ||
               (listing.project.contains(name) && isFromProjectFolder(name));
    });
    return result;
}

bool Accounting::applies(const std::optional<std::string>& marker, const Interpreter& python, const Names& extras) {
    if (!budget.spend(costOfVisit + (marker ? marker->size() : 0))) return false;
    return !marker || evaluateMarker(*marker, python, extras) == Truth::yes;
}

const Accounting::Pending& Accounting::applyingNeeds(const Requirement& package, const Interpreter& python) {
    if (expansionsPython_ != python) expansions_.clear();
    expansionsPython_ = python;
    const auto [known, isNew] = expansions_.try_emplace({package.name, package.extras});
    if (isNew && budget.keep(package)) {
        for (const auto& need : needs(package.name)) {
            if (applies(need.marker, python, package.extras)) known->second.push_back(&need);
        }
        budget.keep(known->second.size() * sizeof(Pending::value_type));
    }
    return known->second;
}

Names Accounting::reachedFrom(Pending pending, const Interpreter& python) {
    Names reached;
    std::set<const Pending*> expanded;
    while (!pending.empty()) {
        const Requirement& next = *pending.back();
        pending.pop_back();
        if (!budget.spend(costOfLookUp(next))) break;
        const Pending& more = applyingNeeds(next, python);
        if (!expanded.insert(&more).second) continue;
        reached.insert(next.name);
        appendAll(pending, more);
    }
    return reached;
}

Names Accounting::broughtBack(const Listing& listing, const Interpreter& python) {
    std::set<std::string_view> listedPlaces;
    for (const auto& [place, marker] : listing.places) {
        if (budget.spend(place.size()) && applies(marker, python)) listedPlaces.insert(place);
    }
    Requirements fromListedPlaces;
    for (const auto& [name, place] : installed.locations) {
        if (listedPlaces.contains(place) && !listing.project.contains(name)) fromListedPlaces.push_back({.name = name});
    }

    Pending pending = listing.asked();
    std::erase_if(pending, [&](const Requirement* each) { return !applies(each->marker, python); });
    std::set<std::pair<std::string_view, std::string_view>> namedPlaces;
    for (const Requirement* each : pending) {
        if (each->location && budget.spend(each->location->size())) namedPlaces.emplace(each->name, *each->location);
    }
    for (const auto& requirement : fromListedPlaces)
        pending.push_back(&requirement);

    Names reached = reachedFrom(std::move(pending), python);
    // By its name alone a package would come from an index, not from where it came from.
    for (const auto& [name, place] : installed.locations) {
        if (!listedPlaces.contains(place) && !namedPlaces.contains({name, place})) reached.erase(name);
    }
    return reached;
}

bool Accounting::isFromProjectFolder(const std::string& package) const {
    const auto place = installed.locations.find(package);
    return place == installed.locations.end() ||
           (!place->second.empty() && Path::isAtOrInside(place->second, projectPlace_));
}

} // namespace PythonRecords
