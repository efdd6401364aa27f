#pragma once

#include <cstdint>
#include <utility>

/// What a scan learned about an item besides its size. Combine with `|`, test with `hasAny` or `FileTree::has`.
enum class NodeFlags : std::uint16_t {
    none = 0,
    directory = 1,
    package = 2,            ///< A folder shown as one item, such as an app.
    symlink = 4,            ///< Never followed.
    cloudOnly = 8,          ///< Its contents live only in the cloud.
    hardLinkDuplicate = 16, ///< Its bytes are counted at another link.
    unreadable = 32,
    mountPoint = 64, ///< Another file system is mounted here; not entered.
    removed = 128,   ///< Moved to the Trash after the scan.
    hidden = 256,
    compressed = 512,
    excluded = 1024,        ///< A folder the scan was told to skip.
    notFullyScanned = 2048, ///< It, or something below it, was not read completely.
    tooDeep = 4096,
    ownedByOtherUser = 8192, ///< Another user's folder that this user may not read.
};

constexpr NodeFlags operator|(NodeFlags a, NodeFlags b) {
    return NodeFlags(std::to_underlying(a) | std::to_underlying(b));
}
constexpr NodeFlags operator&(NodeFlags a, NodeFlags b) {
    return NodeFlags(std::to_underlying(a) & std::to_underlying(b));
}
constexpr NodeFlags operator~(NodeFlags a) {
    return NodeFlags(static_cast<std::uint16_t>(~std::to_underlying(a)));
}
constexpr NodeFlags& operator|=(NodeFlags& a, NodeFlags b) {
    return a = a | b;
}
constexpr NodeFlags& operator&=(NodeFlags& a, NodeFlags b) {
    return a = a & b;
}

constexpr bool hasAny(NodeFlags flags, NodeFlags wanted) {
    return (flags & wanted) != NodeFlags::none;
}

/// Whether these flags by themselves, whatever lies below, make a node not fully scanned.
constexpr bool isIncomplete(NodeFlags flags) {
    using enum NodeFlags;
    return hasAny(flags, unreadable | mountPoint | excluded | tooDeep | ownedByOtherUser) ||
           (hasAny(flags, directory) && hasAny(flags, cloudOnly | hardLinkDuplicate));
}
