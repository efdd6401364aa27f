#include "core/scan/FileTree.h"

#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/FileTypes.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <type_traits>

namespace {

constexpr NodeId noParent = 0xFFFF'FFFF;
constexpr std::size_t typicalNameLength = 32;
constexpr std::size_t longestPackageExtension = 24;
constexpr std::size_t growthStep = 1024;

constexpr std::string_view knownPackageExtensions[] = {
    "app",         "photoslibrary", "photolibrary",  "aplibrary", "musiclibrary", "tvlibrary", "fcpbundle",
    "logicx",      "band",          "imovielibrary", "theater",   "sparsebundle", "xcarchive", "xcodeproj",
    "xcworkspace", "playground",    "framework",     "bundle",    "plugin",       "kext",      "appex",
    "xpc",         "rtfd",          "pages",         "numbers",   "key",          "utm",       "pvm",
    "vmwarevm",    "dsym",          "docarchive",    "mlmodelc",  "saver",        "prefpane",  "qlgenerator",
    "mdimporter",  "wdgt",          "component",
};

template <class Element>
void preferLargePages(ChunkedColumn<Element>& column) {
    column.preferLargePages();
}

bool marksPackage(std::string_view extension) {
    const std::string lower = Unicode::lowercased(extension);
    return contains(knownPackageExtensions, lower) || FileTypes::isPackage(lower);
}

} // namespace

void FileTree::forEachColumn(auto action) {
    const auto forEach = [&](auto&... columns) { (action(columns), ...); };
    forEach(shape_->nameOffset, shape_->nameLength, shape_->parentIndex, shape_->firstChild, shape_->childCount,
            shape_->modified, allocated_, logical_, descendants_, flags_);
}

FileTree::FileTree(std::string path, std::string name, std::size_t capacity)
    : rootPath(std::move(path)), rootName(std::move(name)), scanDate(Dates::now()), shape_(std::make_shared<Shape>()) {
    shape_->nameBytes.reserve(capacity * typicalNameLength);
    forEachColumn([capacity](auto& column) {
        column.reserve(capacity);
        column.push_back({});
    });
    nodeCount_ = 1;
    shape_->parentIndex[root] = noParent;
    flags_.edit(root) = NodeFlags::directory;
}

FileTree FileTree::copy() const {
    return FileTree(*this);
}

bool FileTree::sharesChangingValues(const FileTree& other, NodeId node) const {
    return allocated_.sharesChunkWith(other.allocated_, node) && logical_.sharesChunkWith(other.logical_, node) &&
           descendants_.sharesChunkWith(other.descendants_, node) && flags_.sharesChunkWith(other.flags_, node);
}

NodeId FileTree::appendChildren(NodeId folder, std::span<const PendingEntry> entries, std::string_view names) {
    const Claim claimed = claim(folder, entries.size(), names.size());
    fill(claimed, entries, names);
    return claimed.first;
}

bool FileTree::hasRoomFor(std::size_t nodes, std::size_t nameByteCount) const {
    // The columns always grow together, so one answers for all.
    return count() + nodes <= flags_.capacity() && nameByteCount_ + nameByteCount <= shape_->nameBytes.capacity();
}

void FileTree::growTo(std::size_t nodes, std::size_t nameByteCount) {
    // In steps, since a claim that touched every column would make the threads that fill theirs read them afresh.
    const auto stepFor = [](std::size_t needed, std::size_t size, std::size_t room) {
        std::size_t step = size + std::max(size / 4, growthStep);
        if (needed <= room) step = std::min(step, room);
        return std::max(step, needed);
    };
    if (nodes > flags_.size()) {
        const std::size_t size = stepFor(nodes, flags_.size(), flags_.capacity());
        forEachColumn([size](auto& column) { column.resize(size); });
    }
    if (nameByteCount > shape_->nameBytes.size())
        shape_->nameBytes.resize(stepFor(nameByteCount, shape_->nameBytes.size(), shape_->nameBytes.capacity()));
}

void FileTree::trimToCount() {
    forEachColumn([this](auto& column) {
        column.resize(nodeCount_);
        preferLargePages(column);
    });
    shape_->nameBytes.resize(nameByteCount_);
    preferLargePages(shape_->nameBytes);
}

FileTree::Claim FileTree::claim(NodeId folder, std::size_t nodes, std::size_t nameByteCount) {
    const Claim claimed{folder, count(), nameByteCount_, static_cast<NodeId>(nodes)};
    growTo(claimed.first + nodes, claimed.nameBase + nameByteCount);
    nodeCount_ += claimed.nodes;
    nameByteCount_ += nameByteCount;
    // Through `data`, because a checked subscript would read the size that another thread's claim is changing.
    shape_->firstChild.data()[folder] = claimed.first;
    shape_->childCount.data()[folder] = claimed.nodes;
    return claimed;
}

FileTree::Claim FileTree::claimMore(const Claim& previous, std::size_t nodes, std::size_t nameByteCount) {
    // Nothing to add leaves the end where it was, which the next piece must know.
    if (nodes == 0 && nameByteCount == 0) return previous;
    if (previous.piece == noPiece && previous.nodes == 0) return claim(previous.folder, nodes, nameByteCount);

    Claim claimed{previous.folder, count(), nameByteCount_, static_cast<NodeId>(nodes), previous.piece};
    if (previous.first + previous.nodes != count()) {
        // Others claimed meanwhile: this piece waits apart, and belongs where the folder's first claim ends.
        const NodeId belongsAt =
            previous.piece == noPiece ? previous.first + previous.nodes : pieces_[previous.piece].belongsAt;
        claimed.piece = pieces_.size();
        pieces_.push_back({.origin = claimed.first, .belongsAt = belongsAt});
    }
    if (claimed.piece != noPiece) pieces_[claimed.piece].nodes += claimed.nodes;
    growTo(claimed.first + nodes, claimed.nameBase + nameByteCount);
    nodeCount_ += claimed.nodes;
    nameByteCount_ += nameByteCount;
    shape_->childCount.data()[claimed.folder] += claimed.nodes;
    return claimed;
}

NodeId FileTree::Renumbering::operator()(NodeId node) const {
    if (runs_.empty()) return node;
    const auto after = std::ranges::upper_bound(runs_, node, {}, &std::pair<NodeId, NodeId>::first);
    const auto& [oldStart, newStart] = *std::prev(after);
    return newStart + (node - oldStart);
}

FileTree::Renumbering FileTree::joinPieces() {
    Renumbering renumbering;
    if (pieces_.empty()) return renumbering;

    // The runs of nodes in their new order: all that stays, in its order, with the pieces of each folder, in the order
    // they were claimed, right after where its first claim ends.
    struct Run {
        NodeId from = 0;
        NodeId to = 0;
        NodeId nodes = 0;
        std::size_t piece = noPiece;
    };
    std::vector<std::size_t> byPlace(pieces_.size());
    std::iota(byPlace.begin(), byPlace.end(), std::size_t{0});
    std::ranges::stable_sort(byPlace, {}, [this](std::size_t piece) { return pieces_[piece].belongsAt; });

    const NodeId total = count();
    std::vector<Run> runs;
    NodeId cursor = 0, placed = 0;
    std::size_t nextPlace = 0, nextOrigin = 0;
    const auto add = [&](NodeId from, NodeId nodes, std::size_t piece) {
        runs.push_back({from, placed, nodes, piece});
        placed += nodes;
    };
    while (cursor < total) {
        for (; nextPlace < byPlace.size() && pieces_[byPlace[nextPlace]].belongsAt == cursor; ++nextPlace)
            add(pieces_[byPlace[nextPlace]].origin, pieces_[byPlace[nextPlace]].nodes, byPlace[nextPlace]);
        if (nextOrigin < pieces_.size() && pieces_[nextOrigin].origin == cursor) {
            cursor += pieces_[nextOrigin++].nodes;
            continue;
        }
        NodeId stop = total;
        if (nextPlace < byPlace.size()) stop = std::min(stop, pieces_[byPlace[nextPlace]].belongsAt);
        if (nextOrigin < pieces_.size()) stop = std::min(stop, pieces_[nextOrigin].origin);
        add(cursor, stop - cursor, noPiece);
        cursor = stop;
    }

    std::vector<std::size_t> asideAt(pieces_.size());
    std::size_t aside = 0;
    for (std::size_t piece = 0; piece < pieces_.size(); ++piece) {
        asideAt[piece] = aside;
        aside += pieces_[piece].nodes;
    }
    forEachColumn([&](auto& column) {
        auto* const values = column.data();
        std::vector<std::remove_pointer_t<decltype(values)>> moving;
        moving.reserve(aside);
        for (const Piece& piece : pieces_)
            moving.insert(moving.end(), values + piece.origin, values + piece.origin + piece.nodes);
        // What stays only ever moves up, so going from the last run down overwrites nothing still to move.
        for (const Run& run : runs | std::views::reverse)
            if (run.piece == noPiece)
                std::copy_backward(values + run.from, values + run.from + run.nodes, values + run.to + run.nodes);
        for (const Run& run : runs)
            if (run.piece != noPiece)
                std::ranges::copy_n(moving.begin() + static_cast<std::ptrdiff_t>(asideAt[run.piece]), run.nodes,
                                    values + run.to);
    });

    for (const Run& run : runs)
        renumbering.runs_.emplace_back(run.from, run.to);
    renumbering.runs_.emplace_back(total, total);
    std::ranges::sort(renumbering.runs_);
    const NodeId firstMoved = pieces_[byPlace.front()].belongsAt;
    NodeId* const parents = shape_->parentIndex.data();
    NodeId* const firstChildren = shape_->firstChild.data();
    for (NodeId node = 0; node < total; ++node) {
        if (node != root && parents[node] >= firstMoved) parents[node] = renumbering(parents[node]);
        if (firstChildren[node] >= firstMoved) firstChildren[node] = renumbering(firstChildren[node]);
    }
    if (!shape_->farTimes.empty()) {
        std::unordered_map<NodeId, std::int64_t> moved;
        for (const auto& [node, seconds] : shape_->farTimes)
            moved.emplace(renumbering(node), seconds);
        shape_->farTimes = std::move(moved);
    }
    pieces_.clear();
    return renumbering;
}

void FileTree::fill(const Claim& claimed, std::span<const PendingEntry> entries, std::string_view names) {
    // Through `data`, because a checked subscript would read the size that another thread's claim is changing.
    names.copy(shape_->nameBytes.data() + claimed.nameBase, names.size());

    std::int64_t* const allocated = allocated_.data();
    std::int64_t* const logical = logical_.data();
    std::uint32_t* const descendants = descendants_.data();
    NodeFlags* const flags = flags_.data();
    NodeId node = claimed.first;
    for (const PendingEntry& entry : entries) {
        shape_->nameOffset.data()[node] = static_cast<std::uint32_t>(claimed.nameBase + entry.nameStart);
        shape_->nameLength.data()[node] = static_cast<std::uint16_t>(entry.nameLength);
        shape_->parentIndex.data()[node] = claimed.folder;
        shape_->firstChild.data()[node] = 0;
        shape_->childCount.data()[node] = 0;
        shape_->modified.data()[node] = codeOf(entry.modified);
        if (codeOf(entry.modified) == farTime) {
            const std::scoped_lock guard(shape_->farTimesLock);
            shape_->farTimes.insert_or_assign(node, *entry.modified);
        }
        allocated[node] = entry.allocated;
        logical[node] = entry.logical;
        descendants[node] = 0;
        flags[node] = entry.flags;
        ++node;
    }
}

void FileTree::finalizeTotals() {
    trimToCount();
    shape_->hardLinks.finish();
    if (isIncomplete(flags(root))) addFlags(root, NodeFlags::notFullyScanned);

    // Children are numbered above their parents, so each node is complete by the time it is added to its parent.
    std::int64_t* const allocated = allocated_.data();
    std::int64_t* const logical = logical_.data();
    std::uint32_t* const descendants = descendants_.data();
    for (NodeId node = count() - 1; node != root; --node) {
        const NodeId above = shape_->parentIndex[node];
        allocated[above] = saturatedSum(allocated[above], allocated[node]);
        logical[above] = saturatedSum(logical[above], logical[node]);
        descendants[above] += descendants[node] + 1;
        const TimeCode own = shape_->modified[above], below = shape_->modified[node];
        if (own != farTime && below != farTime)
            shape_->modified[above] = std::max(own, below);
        else if (below != unknownTime && (own == unknownTime || *modified(node) > *modified(above)))
            setTime(above, modified(node));

        if (isIncomplete(flags(node))) addFlags(node, NodeFlags::notFullyScanned);
        if (has(node, NodeFlags::notFullyScanned)) {
            addFlags(above, NodeFlags::notFullyScanned);
            ++unseenChildren_[above];
        }
    }
}

void FileTree::setTime(NodeId node, std::optional<std::int64_t> seconds) {
    const TimeCode code = codeOf(seconds);
    shape_->modified[node] = code;
    if (code == farTime)
        shape_->farTimes.insert_or_assign(node, *seconds);
    else
        shape_->farTimes.erase(node);
}

void FileTree::detectPackages() {
    std::unordered_map<std::string_view, bool> verdicts;
    for (NodeId node = 1; node < count(); ++node) {
        if (!isDirectory(node)) continue;
        const std::string_view name = nameBytes(node);
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot == 0) continue;
        const std::string_view extension = name.substr(dot + 1);
        if (extension.empty() || extension.size() > longestPackageExtension) continue;

        const auto [verdict, isNew] = verdicts.try_emplace(extension);
        if (isNew) verdict->second = marksPackage(extension);
        if (verdict->second) addFlags(node, NodeFlags::package);
    }
}

std::string FileTree::name(NodeId node) const {
    return Strings::repairedUtf8(nameBytes(node));
}

std::string FileTree::path(NodeId node) const {
    if (node == root) return rootPath;
    const std::size_t prefixLength = rootPath == "/" ? 0 : rootPath.size();
    std::size_t length = prefixLength;
    for (NodeId step = node; step != root; step = shape_->parentIndex[step])
        length += 1 + shape_->nameLength[step];

    std::string result(length, '/');
    rootPath.copy(result.data(), prefixLength);
    for (NodeId step = node; step != root; step = shape_->parentIndex[step]) {
        const std::string_view name = nameBytes(step);
        length -= name.size();
        name.copy(result.data() + length, name.size());
        --length;
    }
    return result;
}

int FileTree::depth(NodeId node) const {
    int steps = 0;
    for (; node != root; node = shape_->parentIndex[node])
        ++steps;
    return steps;
}

std::vector<NodeId> FileTree::lineage(NodeId node) const {
    std::vector<NodeId> nodes{node};
    while (nodes.back() != root)
        nodes.push_back(shape_->parentIndex[nodes.back()]);
    std::ranges::reverse(nodes);
    return nodes;
}

bool FileTree::isAncestor(NodeId ancestor, NodeId node) const {
    if (node <= ancestor) return false;
    while (node > ancestor)
        node = shape_->parentIndex[node];
    return node == ancestor;
}

std::vector<NodeId> FileTree::children(NodeId node) const {
    std::vector<NodeId> result;
    result.reserve(shape_->childCount[node]);
    for (NodeId child : childRange(node))
        if (!isRemoved(child)) result.push_back(child);
    return result;
}

std::vector<NodeId> FileTree::childrenBySize(NodeId node) const {
    std::vector<NodeId> result = children(node);
    std::ranges::sort(result, [this](NodeId a, NodeId b) { return sizePrecedes(a, b); });
    return result;
}

bool FileTree::pathPrecedes(NodeId a, NodeId b) const {
    if (a == b || isAncestor(b, a)) return false;
    if (isAncestor(a, b)) return true;

    // Lift both to the siblings at which their paths part. Of two parents, the higher numbered is never the ancestor.
    const NodeArray<NodeId>& parents = shape_->parentIndex;
    NodeId x = a;
    NodeId y = b;
    while (parents[x] != parents[y]) {
        NodeId& lower = parents[x] > parents[y] ? x : y;
        lower = parents[lower];
    }

    const std::size_t common = std::min(nameBytes(x).size(), nameBytes(y).size());
    if (const int order = nameBytes(x).compare(0, common, nameBytes(y), 0, common)) return order < 0;

    constexpr int endOfPath = -1;
    const auto nextByte = [&](NodeId sibling, NodeId original) -> int {
        if (common < nameBytes(sibling).size()) return static_cast<unsigned char>(nameBytes(sibling)[common]);
        return sibling == original ? endOfPath : '/';
    };
    return nextByte(x, a) < nextByte(y, b);
}
