#pragma once

#include "core/cleanup/CleanupItem.h"
#include "core/cleanup/SharedItems.h"

#include "platform/base/Collections.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

/// The size of a path in bytes, when it is known.
using SizeOfPath = std::function<std::optional<std::int64_t>(const std::string& path)>;

/// Turns what was chosen into what will be cleaned.
namespace CleanupPlan {

/// The items in the order of their first paths, each path once and none inside another. An item that lost paths has
/// its size worked out again, and its bundle ids pass to the item that covers them.
std::vector<CleanupItem> effective(const std::vector<CleanupItem>& items, const SizeOfPath& size);
/// The same, taking the items over: those kept whole are shared as they are, never copied.
SharedItems effectiveShared(std::vector<CleanupItem> items, const SizeOfPath& size);

/// Where an item stands in a plan: by its first path, then by its id, both compared in canonical form, and last by
/// the id as it is, so that ids that differ only in form still stand apart. A canonical form is kept only where it
/// differs from the item's own text, so most places cost no allocation, and copies share it.
class Place {
public:
    explicit Place(SharedItems::Shared item);

    const CleanupItem& item() const { return *item_; }
    const SharedItems::Shared& shared() const { return item_; }
    /// The first path in canonical form, which decides most of the order.
    std::string_view pathKey() const;
    bool operator<(const Place& other) const;

private:
    std::string_view idKey() const;

    SharedItems::Shared item_;
    /// The first path and the id in canonical form, when either differs from the item's own.
    std::shared_ptr<const std::pair<std::string, std::string>> canonical_;
};

/// The same as `effective` for items that are already in the order of their places, where `isTrashed` answers for
/// every path whether those items would move it to the Trash. The plan shares the items that it keeps whole.
SharedItems effectiveInOrder(const std::vector<const SharedItems::Shared*>& items,
                             const std::function<bool(std::string_view path)>& isTrashed, const SizeOfPath& size);

/// The folder a path lies in, as a view into `path`. Walks by it never reach "/": "/a" has no parent.
std::optional<std::string_view> parent(std::string_view path);

/// The path itself, or else the nearest folder above it, that a set holds or a map has as a key.
template <typename Paths>
std::optional<std::string_view> nearest(std::optional<std::string_view> path, const Paths& among) {
    while (path && !among.contains(*path))
        path = parent(*path);
    return path;
}

/// The item with only some of its paths. Its size is theirs, or their share of the item's when one is unknown.
CleanupItem reduced(const CleanupItem& item, std::vector<std::string> kept, const SizeOfPath& size);

} // namespace CleanupPlan
