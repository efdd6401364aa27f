#include "app/screens/cleanup/ReviewLists.h"

#include "core/cleanup/CleanupSearch.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"

#include <fmt/format.h>

namespace Review {
namespace {

std::int64_t bytesOf(const CleanupItem& item) {
    return item.bytes;
}

std::int64_t bytesOf(const Suggestion& suggestion) {
    return suggestion.finding->bytes;
}

/// `entry` gives the entry of the element at a position.
template <class Element, class List, class EntryOf>
std::vector<Group<Element>> grouped(const List& elements, const std::vector<std::string>& words, EntryOf entry) {
    using Sized = std::pair<std::int64_t, std::size_t>;
    std::map<std::string_view, std::vector<Sized>> bySource;
    for (std::size_t position = 0; position < elements.size(); ++position) {
        const Element& element = elements[position];
        if (matches(words, element)) bySource[element.source].emplace_back(bytesOf(element), position);
    }

    std::vector<Group<Element>> result;
    for (auto& [source, members] : bySource) {
        std::ranges::stable_sort(members, std::greater(), &Sized::first);
        auto entries = mapped(members, [&](const Sized& member) { return entry(member.second); });
        result.push_back({std::string(source), sumOf(members, &Sized::first), sharedList(std::move(entries))});
    }
    std::ranges::stable_sort(result, std::greater(), &Group<Element>::bytes);
    return result;
}

} // namespace

bool matches(const std::vector<std::string>& words, const CleanupItem& item) {
    return words.empty() || CleanupSearch::matches(words, {item.title}, item.paths);
}

bool matches(const std::vector<std::string>& words, const Suggestion& suggestion) {
    if (words.empty()) return true;
    const Finding& finding = *suggestion.finding;
    const auto& subtitle = finding.subtitle;
    const bool isProse = subtitle && !subtitle->starts_with('~') && !subtitle->starts_with('/');
    const std::string_view prose = isProse ? std::string_view(*subtitle) : std::string_view();
    const std::string_view note = finding.note ? std::string_view(*finding.note) : std::string_view();
    return CleanupSearch::matches(words, {finding.title, prose, note}, finding.paths);
}

std::vector<Group<CleanupItem>> groups(const SharedItems& items, const std::vector<std::string>& words) {
    return grouped<CleanupItem>(items, words, [&](std::size_t position) { return items.shared(position); });
}

std::vector<Group<Suggestion>> groups(const SharedList<Suggestion>& suggestions,
                                      const std::vector<std::string>& words) {
    return grouped<Suggestion>(*suggestions, words, [&](std::size_t position) {
        return Entry<Suggestion>(suggestions, &(*suggestions)[position]);
    });
}

std::vector<CleanupItem> coveringFolders(const CleanupSelection& selection, const std::vector<std::string>& words) {
    std::unordered_set<std::string_view> aboveMatches;
    std::vector<const CleanupItem*> others;
    for (const auto& [id, item] : selection.items()) {
        if (!matches(words, *item)) {
            if (item->action == CleanupAction::moveToTrash) others.push_back(item.get());
            continue;
        }
        for (const std::string& path : item->paths)
            for (auto folder = CleanupPlan::parent(path); folder && aboveMatches.insert(*folder).second;)
                folder = CleanupPlan::parent(*folder);
    }

    std::vector<CleanupItem> covering;
    const auto isAboveMatch = [&](const std::string& path) { return aboveMatches.contains(path); };
    for (const CleanupItem* item : others)
        if (std::ranges::any_of(item->paths, isAboveMatch)) covering.push_back(*item);
    std::ranges::sort(covering, [](const CleanupItem& a, const CleanupItem& b) {
        return std::tie(b.bytes, a.id) < std::tie(a.bytes, b.id);
    });
    return covering;
}

std::vector<ItemNotice> notices(const CleanupItem& item,
                                const std::function<std::optional<SafetyVerdict>(const std::string& path)>& contents) {
    if (item.action != CleanupAction::moveToTrash) return {};
    std::vector<ItemNotice> found;
    StringSet texts;
    for (const std::string& path : item.paths) {
        for (const auto& verdict : {Safety::verdict(path, Home::path()), contents(path).value_or(SafetyVerdict())}) {
            if (verdict.isAllowed()) continue;
            std::string text = *verdict.message();
            if (item.paths.size() > 1) text = fmt::format("{}: {}", Path::lastComponent(path), text);
            if (texts.insert(text).second) found.push_back({std::move(text), verdict.isBlocked()});
        }
    }
    return found;
}

} // namespace Review
