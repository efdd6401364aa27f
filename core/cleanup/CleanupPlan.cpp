#include "core/cleanup/CleanupPlan.h"

#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>
#include <deque>
#include <memory_resource>
#include <ranges>
#include <unordered_map>
#include <unordered_set>

namespace CleanupPlan {
namespace {

using Shared = SharedItems::Shared;

void sortInPlanOrder(std::vector<const Shared*>& items) {
    std::deque<std::string> normalized;
    const auto keyOf = [&](std::string_view text) -> std::string_view {
        return Strings::isAscii(text) ? text : normalized.emplace_back(Unicode::nfc(text));
    };
    std::vector<std::pair<std::string_view, const Shared*>> keyed;
    keyed.reserve(items.size());
    for (const Shared* item : items)
        keyed.emplace_back((*item)->paths.empty() ? "" : keyOf((*item)->paths.front()), item);
    std::ranges::stable_sort(keyed, [&](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : keyOf((*a.second)->id) < keyOf((*b.second)->id);
    });
    std::ranges::copy(keyed | std::views::values, items.begin());
}

std::int64_t bytesOf(const std::vector<std::string>& kept, const CleanupItem& item, const SizeOfPath& size) {
    std::int64_t sum = 0;
    for (const std::string& path : kept) {
        const auto bytes = size(path);
        if (!bytes) {
            const std::int64_t count = std::max<std::int64_t>(std::ssize(item.paths), 1);
            // In two steps, so that the product can't overflow.
            return item.bytes / count * std::ssize(kept) + item.bytes % count * std::ssize(kept) / count;
        }
        sum += *bytes;
    }
    return sum;
}

/// Whether a folder, or one above it, is among the chosen paths. Neighbours in the plan's order mostly share their
/// folders, so the answers along the last walk up are kept: a walk ends at the first folder whose answer is known.
template <typename Paths>
class Covering {
public:
    explicit Covering(const Paths& chosen) : chosen_(chosen) {}

    bool operator()(std::optional<std::string_view> folder) {
        walked_.clear();
        bool answer = false;
        std::size_t known = lastWalk_.size();
        for (; folder; folder = parent(*folder)) {
            known = positionInLastWalk(*folder);
            if (known < lastWalk_.size()) {
                answer = lastWalk_[known].second;
                break;
            }
            walked_.emplace_back(*folder, false);
            if (chosen_.contains(*folder)) {
                answer = true;
                break;
            }
        }
        // Every folder walked stands or falls with the one the walk ended at.
        for (auto& step : walked_)
            step.second = answer;
        walked_.insert(walked_.end(), lastWalk_.begin() + static_cast<std::ptrdiff_t>(known), lastWalk_.end());
        std::swap(walked_, lastWalk_);
        return answer;
    }

private:
    std::size_t positionInLastWalk(std::string_view folder) const {
        for (std::size_t position = 0; position < lastWalk_.size(); ++position) {
            if (lastWalk_[position].first == folder) return position;
        }
        return lastWalk_.size();
    }

    const Paths& chosen_;
    /// From the deepest folder up, each with its answer.
    std::vector<std::pair<std::string_view, bool>> lastWalk_;
    std::vector<std::pair<std::string_view, bool>> walked_;
};

/// The plan of items that are in order already, where `chosen` holds every path of those of action moveToTrash.
template <typename Paths>
SharedItems inOrder(const std::vector<const Shared*>& items, const Paths& chosen, const SizeOfPath& size) {
    // This runs at every tick of a box, so its index is spared an allocation for each path.
    std::pmr::monotonic_buffer_resource memory;
    std::pmr::unordered_map<std::string_view, std::size_t> claimed(items.size(), &memory);

    std::vector<Shared> plan;
    plan.reserve(items.size());
    std::vector<std::pair<std::string_view, const CleanupItem*>> dropped;
    std::vector<std::string_view> kept;
    Covering<Paths> covering(chosen);
    const auto liesInChosenFolder = [&](const std::string& path) { return covering(parent(path)); };
    for (const Shared* shared : items) {
        const CleanupItem* item = shared->get();
        if (item->action == CleanupAction::emptyTrash) {
            plan.push_back(*shared);
            continue;
        }
        kept.clear();
        for (const std::string& path : item->paths) {
            if (!liesInChosenFolder(path) && claimed.emplace(path, plan.size()).second) {
                kept.push_back(path);
            } else if (!item->bundleIDs.empty()) {
                dropped.emplace_back(path, item);
            }
        }
        if (kept.empty()) continue;
        plan.push_back(kept.size() == item->paths.size()
                           ? *shared
                           : std::make_shared<const CleanupItem>(
                                 reduced(*item, std::vector<std::string>(kept.begin(), kept.end()), size)));
    }

    // The apps of a dropped choice must still be asked to quit, so they pass to the item that takes its path along.
    // That item is shared, so it is changed in a copy.
    std::unordered_map<std::size_t, std::pair<CleanupItem, StringSet>> widened;
    for (const auto& [path, item] : dropped) {
        const auto claim = nearest(path, claimed);
        if (!claim) continue;
        const std::size_t position = claimed.at(*claim);
        auto found = widened.find(position);
        if (found == widened.end()) {
            const CleanupItem& taker = *plan[position];
            found =
                widened.try_emplace(position, taker, StringSet(taker.bundleIDs.begin(), taker.bundleIDs.end())).first;
        }
        auto& [copy, known] = found->second;
        for (const std::string& id : item->bundleIDs) {
            if (known.insert(id).second) copy.bundleIDs.push_back(id);
        }
    }
    for (auto& [position, change] : widened) {
        if (change.first.bundleIDs.size() != plan[position]->bundleIDs.size())
            plan[position] = std::make_shared<const CleanupItem>(std::move(change.first));
    }
    return SharedItems(std::move(plan));
}

} // namespace

namespace {

SharedItems effectiveOf(const SharedItems& shared, const SizeOfPath& size) {
    std::vector<const Shared*> ordered;
    ordered.reserve(shared.size());
    for (auto item = shared.begin(); item != shared.end(); ++item)
        ordered.push_back(&item.shared());
    sortInPlanOrder(ordered);
    std::pmr::monotonic_buffer_resource memory;
    std::pmr::unordered_set<std::string_view> chosen(ordered.size(), &memory);
    for (const Shared* item : ordered) {
        if ((*item)->action == CleanupAction::moveToTrash) chosen.insert((*item)->paths.begin(), (*item)->paths.end());
    }
    return inOrder(ordered, chosen, size);
}

} // namespace

std::vector<CleanupItem> effective(const std::vector<CleanupItem>& items, const SizeOfPath& size) {
    return effectiveOf(SharedItems(items), size).values();
}

SharedItems effectiveShared(std::vector<CleanupItem> items, const SizeOfPath& size) {
    std::vector<Shared> shared;
    shared.reserve(items.size());
    for (CleanupItem& item : items)
        shared.push_back(std::make_shared<const CleanupItem>(std::move(item)));
    items = {};
    return effectiveOf(SharedItems(std::move(shared)), size);
}

Place::Place(SharedItems::Shared shared) : item_(std::move(shared)) {
    const CleanupItem& item = *item_;
    const std::string_view path = item.paths.empty() ? std::string_view() : item.paths.front();
    if (!Strings::isAscii(path) || !Strings::isAscii(item.id))
        canonical_ =
            std::make_shared<const std::pair<std::string, std::string>>(Unicode::nfc(path), Unicode::nfc(item.id));
}

bool Place::operator<(const Place& other) const {
    if (const int order = pathKey().compare(other.pathKey()); order != 0) return order < 0;
    if (const int order = idKey().compare(other.idKey()); order != 0) return order < 0;
    return item_->id < other.item_->id;
}

std::string_view Place::pathKey() const {
    if (canonical_) return canonical_->first;
    return item_->paths.empty() ? std::string_view() : item_->paths.front();
}

std::string_view Place::idKey() const {
    return canonical_ ? canonical_->second : item_->id;
}

SharedItems effectiveInOrder(const std::vector<const Shared*>& items,
                             const std::function<bool(std::string_view path)>& isTrashed, const SizeOfPath& size) {
    // Asked as a set would be.
    struct Trashed {
        const std::function<bool(std::string_view path)>& contains;
    };
    return inOrder(items, Trashed{isTrashed}, size);
}

std::optional<std::string_view> parent(std::string_view path) {
    constexpr std::size_t none = std::string_view::npos;
    const std::size_t nameEnd = path.find_last_not_of('/');
    const std::size_t slash = nameEnd == none ? none : path.rfind('/', nameEnd);
    const std::size_t parentEnd = slash == none ? none : path.find_last_not_of('/', slash);
    if (parentEnd == none || parentEnd == 0) return std::nullopt;
    return path.substr(0, parentEnd + 1);
}

CleanupItem reduced(const CleanupItem& item, std::vector<std::string> kept, const SizeOfPath& size) {
    const std::int64_t bytes = bytesOf(kept, item, size);
    return item.keeping(std::move(kept), bytes);
}

} // namespace CleanupPlan
