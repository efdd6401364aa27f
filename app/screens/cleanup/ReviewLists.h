#pragma once

#include "app/model/AppModel.h"

/// What the Review Cleanup screen lists. The words are those of `searchWords`.
namespace Review {

/// An element of one of the model's shared lists, which keeps it alive.
template <class Element>
using Entry = std::shared_ptr<const Element>;

/// The entries that come from one screen, the largest first.
template <class Element>
struct Group {
    std::string source;
    std::int64_t bytes = 0;
    SharedList<Entry<Element>> entries;
};

bool matches(const std::vector<std::string>& words, const CleanupItem& item);
/// A suggestion is also found by its note, and by a subtitle that is more than a path.
bool matches(const std::vector<std::string>& words, const Suggestion& suggestion);

/// The matching elements by source, the largest group first.
std::vector<Group<CleanupItem>> groups(const SharedItems& items, const std::vector<std::string>& words);
std::vector<Group<Suggestion>> groups(const SharedList<Suggestion>& suggestions, const std::vector<std::string>& words);

template <class Element>
std::int64_t entryCount(const std::vector<Group<Element>>& groups) {
    return sumOf(groups, [](const Group<Element>& group) { return std::ssize(*group.entries); });
}

/// The chosen folders that don't match, and would take a match along to the Trash. The largest first.
std::vector<CleanupItem> coveringFolders(const CleanupSelection& selection, const std::vector<std::string>& words);

/// A line under a chosen item.
struct ItemNotice {
    std::string text;
    bool blocked = false; ///< The location will be skipped; otherwise this is a warning.

    bool operator==(const ItemNotice&) const = default;
};

/// What the safety rules say of the item's paths and of their contents, each text once.
/// `contents` answers none while it doesn't know yet.
std::vector<ItemNotice> notices(const CleanupItem& item,
                                const std::function<std::optional<SafetyVerdict>(const std::string& path)>& contents);

} // namespace Review
