#include "core/cleanup/CleanupPlan.h"

#include "platform/base/Collections.h"
#include "platform/base/Unicode.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace CleanupPlan {
namespace {

std::vector<const CleanupItem*> inPlanOrder(const std::vector<CleanupItem>& items) {
    std::vector<std::tuple<std::string, std::string, const CleanupItem*>> keyed;
    keyed.reserve(items.size());
    for (const CleanupItem& item : items) {
        keyed.emplace_back(item.paths.empty() ? "" : Unicode::nfc(item.paths.front()), Unicode::nfc(item.id), &item);
    }
    std::ranges::sort(keyed);

    std::vector<const CleanupItem*> order;
    order.reserve(keyed.size());
    for (const auto& [path, id, item] : keyed)
        order.push_back(item);
    return order;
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
    std::unordered_set<std::string_view> chosen;
    for (const CleanupItem& item : items) {
        if (item.action == CleanupAction::moveToTrash) chosen.insert(item.paths.begin(), item.paths.end());
    }

    std::vector<CleanupItem> plan;
    std::unordered_map<std::string_view, std::size_t> claimed;
    std::vector<std::pair<std::string_view, const CleanupItem*>> dropped;
    for (const CleanupItem* item : inPlanOrder(items)) {
        if (item->action == CleanupAction::emptyTrash) {
            plan.push_back(*item);
            continue;
        }
        std::vector<std::string> kept;
        for (const std::string& path : item->paths) {
            if (!nearest(parent(path), chosen) && claimed.emplace(path, plan.size()).second) {
                kept.push_back(path);
            } else if (!item->bundleIDs.empty()) {
                dropped.emplace_back(path, item);
            }
        }
        if (kept.empty()) continue;
        plan.push_back(kept.size() == item->paths.size() ? *item : reduced(*item, std::move(kept), size));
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
