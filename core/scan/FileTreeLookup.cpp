#include "core/scan/FileTree.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>
#include <bitset>

namespace {

/// Folders with this many children are searched through an index.
constexpr std::size_t indexedFrom = 512;

bool foldedLess(std::string_view a, std::string_view b) {
    return std::ranges::lexicographical_compare(a, b, {}, Strings::asciiLower, Strings::asciiLower);
}

template <typename Matches>
std::optional<NodeId> firstPresent(const FileTree& tree, const auto& nodes, Matches matches) {
    for (NodeId node : nodes)
        if (matches(tree.nameBytes(node)) && !tree.isRemoved(node)) return node;
    return std::nullopt;
}

} // namespace

const std::vector<NodeId>& FileTree::nameIndex(NodeId folder) const {
    // An index is never changed or dropped once built, so the reference outlives the lock safely.
    const std::scoped_lock lock(shape_->nameIndexLock);
    const auto [entry, isNew] = shape_->nameIndexes.try_emplace(folder);
    if (isNew) {
        const NodeRange range = childRange(folder);
        entry->second.assign(range.begin(), range.end());
        std::ranges::stable_sort(entry->second, foldedLess, [this](NodeId node) { return nameBytes(node); });
    }
    return entry->second;
}

std::span<const NodeId> FileTree::namesAlike(std::string_view name, NodeId folder) const {
    return std::ranges::equal_range(nameIndex(folder), name, foldedLess,
                                    [this](NodeId node) { return nameBytes(node); });
}

std::optional<NodeId> FileTree::exactChild(NodeId folder, std::string_view name) const {
    const auto isExact = [name](std::string_view stored) { return stored == name; };
    return shape_->childCount[folder] < indexedFrom ? firstPresent(*this, childRange(folder), isExact)
                                                    : firstPresent(*this, namesAlike(name, folder), isExact);
}

std::optional<NodeId> FileTree::child(NodeId folder, std::string_view name) const {
    return hasExactNames ? exactChild(folder, name) : childIgnoringCase(folder, name);
}

std::optional<NodeId> FileTree::childIgnoringCase(NodeId folder, std::string_view name) const {
    if (const auto exact = exactChild(folder, name)) return exact;

    if (Strings::isAscii(name)) {
        const auto isAlike = [name](std::string_view stored) { return Strings::equalIgnoringAsciiCase(stored, name); };
        return shape_->childCount[folder] < indexedFrom ? firstPresent(*this, childRange(folder), isAlike)
                                                        : firstPresent(*this, namesAlike(name, folder), isAlike);
    }
    const std::string wanted = Unicode::caseless(name);
    return firstPresent(*this, childRange(folder), [&](std::string_view stored) {
        return !Strings::isAscii(stored) && Unicode::caseless(stored) == wanted;
    });
}

std::optional<NodeId> FileTree::node(std::string_view path) const {
    const auto relativePath = Path::relativeTo(path, rootPath);
    return relativePath ? descendant(root, *relativePath) : std::nullopt;
}

std::optional<NodeId> FileTree::descendant(NodeId folder, std::string_view relativePath) const {
    std::optional<NodeId> current = folder;
    while (current && !relativePath.empty()) {
        const std::string_view name = relativePath.substr(0, relativePath.find('/'));
        if (!name.empty()) current = child(*current, name);
        relativePath.remove_prefix(std::min(name.size() + 1, relativePath.size()));
    }
    return current;
}

FileTree::NodesByName FileTree::nodesNamedAnyOf(const std::vector<std::string>& names) const {
    // Nearly every node is ruled out by its name's length and first byte, each folded into eight bits.
    const auto signature = [](std::string_view name) -> std::size_t {
        return name.empty() ? 0 : name.size() % 256 * 256 + static_cast<unsigned char>(name.front());
    };
    std::bitset<256 * 256> wantedSignatures;
    NodesByName found;
    for (const std::string& name : names) {
        wantedSignatures[signature(name)] = true;
        found.try_emplace(name);
    }

    for (NodeId node = 1; node < count(); ++node) {
        if (!wantedSignatures[signature(nameBytes(node))] || isRemoved(node)) continue;
        if (const auto entry = found.find(nameBytes(node)); entry != found.end()) entry->second.push_back(node);
    }
    std::erase_if(found, [](const auto& entry) { return entry.second.empty(); });
    return found;
}
