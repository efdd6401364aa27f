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

void sortInPlanOrder(std::vector<const CleanupItem*>& items) {
    std::deque<std::string> normalized;
    const auto keyOf = [&](std::string_view text) -> std::string_view {
        return Strings::isAscii(text) ? text : normalized.emplace_back(Unicode::nfc(text));
    };
    std::vector<std::pair<std::string_view, const CleanupItem*>> keyed;
    keyed.reserve(items.size());
    for (const CleanupItem* item : items)
        keyed.emplace_back(item->paths.empty() ? "" : keyOf(item->paths.front()), item);
    std::ranges::stable_sort(keyed, [&](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? order < 0 : keyOf(a.second->id) < keyOf(b.second->id);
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

} // namespace

std::vector<CleanupItem> effective(const std::vector<CleanupItem>& items, const SizeOfPath& size) {
    return effectiveOf(mapped(items, [](const CleanupItem& item) { return &item; }), size);
}

std::vector<CleanupItem> effectiveOf(std::vector<const CleanupItem*> items, const SizeOfPath& size) {
    sortInPlanOrder(items);
    // This runs at every tick of a box, so its two indexes are spared an allocation for each path.
    std::pmr::monotonic_buffer_resource memory;
    std::pmr::unordered_set<std::string_view> chosen(items.size(), &memory);
    std::pmr::unordered_map<std::string_view, std::size_t> claimed(items.size(), &memory);
    for (const CleanupItem* item : items) {
        if (item->action == CleanupAction::moveToTrash) chosen.insert(item->paths.begin(), item->paths.end());
    }

    std::vector<CleanupItem> plan;
    plan.reserve(items.size());
    std::vector<std::pair<std::string_view, const CleanupItem*>> dropped;
    std::vector<std::string_view> kept;
    // Neighbours in the plan's order mostly lie in one folder.
    auto liesInChosenFolder = [&, folder = std::optional<std::string_view>(),
                               answer = false](const std::string& path) mutable {
        if (const auto above = parent(path); std::exchange(folder, above) != above)
            answer = nearest(above, chosen).has_value();
        return answer;
    };
    for (const CleanupItem* item : items) {
        if (item->action == CleanupAction::emptyTrash) {
            plan.push_back(*item);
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
                           ? *item
                           : reduced(*item, std::vector<std::string>(kept.begin(), kept.end()), size));
    }

    // The apps of a dropped choice must still be asked to quit, so they pass to the item that takes its path along.
    std::unordered_map<std::size_t, StringSet> knownIDs;
    for (const auto& [path, item] : dropped) {
        const auto claim = nearest(path, claimed);
        if (!claim) continue;
        const std::size_t position = claimed.at(*claim);
        std::vector<std::string>& ids = plan[position].bundleIDs;
        StringSet& known = knownIDs.try_emplace(position, ids.begin(), ids.end()).first->second;
        for (const std::string& id : item->bundleIDs) {
            if (known.insert(id).second) ids.push_back(id);
        }
    }
    return plan;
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
