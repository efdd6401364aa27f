#pragma once

#include "core/cleanup/CleanupItem.h"

#include <functional>
#include <optional>
#include <string_view>

/// The size of a path in bytes, when it is known.
using SizeOfPath = std::function<std::optional<std::int64_t>(const std::string& path)>;

/// Turns what was chosen into what will be cleaned.
namespace CleanupPlan {

/// The items in the order of their first paths, each path once and none inside another. An item that lost paths has
/// its size worked out again, and its bundle ids pass to the item that covers them.
std::vector<CleanupItem> effective(const std::vector<CleanupItem>& items, const SizeOfPath& size);
/// The same for items that lie elsewhere.
std::vector<CleanupItem> effectiveOf(std::vector<const CleanupItem*> items, const SizeOfPath& size);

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
