#pragma once

#include "core/scan/ChunkedColumn.h"
#include "core/scan/HardLinkGroups.h"
#include "core/scan/NodeArray.h"
#include "core/scan/NodeFlags.h"
#include "platform/base/Date.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// The number of a node in one `FileTree`, and in its copies.
using NodeId = std::uint32_t;
using NodeRange = std::ranges::iota_view<NodeId, NodeId>;

/// One item of a folder's listing before it becomes a node.
struct PendingEntry {
    std::size_t nameStart = 0; ///< In the name bytes that come with the same listing.
    std::size_t nameLength = 0;
    NodeFlags flags = NodeFlags::none;
    std::int64_t allocated = 0; ///< 0 for folders, as is `logical`.
    std::int64_t logical = 0;
    std::optional<std::int64_t> modified; ///< Whole seconds since 1970, as the file system gives them.
    std::uint64_t fileID = 0;
    std::uint32_t linkCount = 1;
    std::uint64_t device = 0;

    std::string_view nameIn(std::string_view names) const { return names.substr(nameStart, nameLength); }
};

/// Everything one scan found, as parallel arrays indexed by node number. The root is 0, and a folder's children are
/// consecutive and numbered higher than the folder. A finished tree may be read from any number of threads;
/// removals are marked on a `copy()` before anyone else sees it. Copies share what no removal changes whole, and
/// what a removal changes in chunks, each copied only when a removal on the copy changes it.
class FileTree {
public:
    static constexpr NodeId root = 0;
    static constexpr std::size_t noPiece = static_cast<std::size_t>(-1);
    using NodesByName = std::map<std::string, std::vector<NodeId>, std::less<>>;

    std::string rootPath;
    std::string rootName;
    Date scanDate = 0;
    Seconds scanDuration = 0;
    bool isDemo = false;        ///< The built-in sample: there are no real files behind it.
    bool hasExactNames = false; ///< Names that differ in letter case or composition are different items.

    // Reading a node

    NodeId count() const { return nodeCount_; }

    /// The name as the file system has it, valid as long as the tree; `rootName` for the root.
    std::string_view nameBytes(NodeId node) const {
        if (node == root) return rootName;
        return {shape_->nameBytes.data() + shape_->nameOffset[node], shape_->nameLength[node]};
    }

    /// The name for display: bytes that are not UTF-8 are repaired.
    std::string name(NodeId node) const;
    bool nameEquals(NodeId node, std::string_view bytes) const { return node != root && nameBytes(node) == bytes; }

    /// The absolute path, made of the names' own bytes.
    std::string path(NodeId node) const;

    /// Bytes on disk, and bytes of contents; for a folder, of everything below it.
    std::int64_t size(NodeId node) const { return allocated_[node]; }
    std::int64_t logicalSize(NodeId node) const { return logical_[node]; }

    /// The number of nodes below this one.
    std::int64_t itemCount(NodeId node) const { return descendants_[node]; }

    /// Whole seconds since 1970, none when unknown; for a folder, the newest time known at or below it.
    std::optional<std::int64_t> modified(NodeId node) const { return timeOf(shape_->modified[node], node); }
    std::optional<Date> modificationDate(NodeId node) const {
        const auto seconds = modified(node);
        return seconds ? std::optional(static_cast<Date>(*seconds)) : std::nullopt;
    }

    NodeFlags flags(NodeId node) const { return flags_[node]; }
    /// Whether the node carries at least one of the flags.
    bool has(NodeId node, NodeFlags anyOf) const { return hasAny(flags_[node], anyOf); }
    bool isDirectory(NodeId node) const { return has(node, NodeFlags::directory); }
    bool isPackage(NodeId node) const { return has(node, NodeFlags::package); }
    bool isRemoved(NodeId node) const { return has(node, NodeFlags::removed); }

    /// Every name of a file with hard links in the tree, this one included, removed ones too; empty for a file
    /// with one name. Of the names, the one that is no `hardLinkDuplicate` carries the bytes.
    std::span<const NodeId> linksOf(NodeId node) const { return shape_->hardLinks.groupOf(node); }
    bool hasLinkGroups() const { return !shape_->hardLinks.empty(); }
    /// Calls `visit` with the names of each such file.
    template <class Visit>
    void forEachLinkGroup(Visit&& visit) const {
        shape_->hardLinks.forEachGroup(visit);
    }

    // Moving about

    std::optional<NodeId> parent(NodeId node) const {
        return node == root ? std::nullopt : std::optional(shape_->parentIndex[node]);
    }
    int depth(NodeId node) const;
    /// The nodes from the root down to and including this one.
    std::vector<NodeId> lineage(NodeId node) const;
    /// Whether `node` lies strictly below `ancestor`.
    bool isAncestor(NodeId ancestor, NodeId node) const;

    /// Every child, removed ones included, without allocating.
    NodeRange childRange(NodeId node) const {
        return NodeRange(shape_->firstChild[node], shape_->firstChild[node] + shape_->childCount[node]);
    }
    /// The children that are not removed, in stored order.
    std::vector<NodeId> children(NodeId node) const;
    /// The same, largest first; equal sizes by path.
    std::vector<NodeId> childrenBySize(NodeId node) const;

    /// Visits `from` and what lies below it, depth first and last sibling first, passing over removed nodes.
    /// `visit(node)` returns whether to descend.
    template <typename Visit>
    void walk(NodeId from, Visit&& visit) const {
        std::vector<NodeId> stack{from};
        while (!stack.empty()) {
            const NodeId node = stack.back();
            stack.pop_back();
            if (isRemoved(node) || !visit(node)) continue;
            for (NodeId child : childRange(node))
                stack.push_back(child);
        }
    }

    /// Whether `path(a)` sorts before `path(b)` byte by byte; builds neither.
    bool pathPrecedes(NodeId a, NodeId b) const;
    /// Whether `a` comes before `b` largest first. Equal sizes come by path rather than in the order of the listing,
    /// which differs from one file system to another.
    bool sizePrecedes(NodeId a, NodeId b) const { return size(a) != size(b) ? size(a) > size(b) : pathPrecedes(a, b); }

    // Finding nodes. None of these returns a removed node.

    /// The child with exactly this name. Unless the tree `hasExactNames`, falls back to `childIgnoringCase`.
    std::optional<NodeId> child(NodeId folder, std::string_view name) const;
    /// The exact match, else a child whose name differs only in letter case or composition. For checks that protect.
    std::optional<NodeId> childIgnoringCase(NodeId folder, std::string_view name) const;

    /// The node at an absolute path, found step by step with `child`.
    std::optional<NodeId> node(std::string_view path) const;
    /// The node at a path relative to `folder`, such as "Contents/Info.plist".
    std::optional<NodeId> descendant(NodeId folder, std::string_view relativePath) const;

    /// For each of the names that some node bears, byte for byte, those nodes in ascending order. One pass.
    NodesByName nodesNamedAnyOf(const std::vector<std::string>& names) const;

    // Removing

    /// An independent tree with the same contents. It shares names, structure and dates, which no removal changes, and
    /// the chunks of sizes, counts and flags until a removal changes them.
    FileTree copy() const;
    /// Whether the two trees read this node's sizes, count and flags from the same memory.
    bool sharesChangingValues(const FileTree& other, NodeId node) const;

    /// Marks the node and all below it as removed and takes it off the totals above it. The bytes of a hard-linked
    /// file pass to a surviving link. Does nothing for the root or for what is removed already.
    void markRemoved(NodeId node);

    // Building: append every listing, count hard links, then `finalizeTotals` and `detectPackages`.

    /// A tree that holds only its root, with room for `capacity` nodes.
    FileTree(std::string rootPath, std::string rootName, std::size_t capacity = 0);
    FileTree(FileTree&&) = default;
    FileTree& operator=(FileTree&&) = default;

    /// Adds a folder's whole listing, once per folder. Returns the number of the first new node.
    NodeId appendChildren(NodeId folder, std::span<const PendingEntry> entries, std::string_view names);
    void addFlags(NodeId node, NodeFlags added) { flags_.edit(node) |= added; }

    /// The nodes and name bytes set apart for one listing, or for one piece of it.
    struct Claim {
        NodeId folder = root;
        NodeId first = root;
        std::size_t nameBase = 0;
        NodeId nodes = 0;
        std::size_t piece = noPiece; ///< Among the pieces to move, when it lies apart from the folder's first.
    };

    /// `appendChildren` in two steps, for builders with several threads. Claims are made one at a time. Any number of
    /// threads may fill theirs meanwhile, except during a claim that the tree has no room for, which moves its arrays.
    bool hasRoomFor(std::size_t nodes, std::size_t nameByteCount) const;
    Claim claim(NodeId folder, std::size_t nodes, std::size_t nameByteCount);
    /// More children for the folder of an earlier claim, so that a huge listing joins the tree in pieces. A piece
    /// that other claims came before lies apart until `joinPieces`.
    Claim claimMore(const Claim& previous, std::size_t nodes, std::size_t nameByteCount);
    void fill(const Claim& claimed, std::span<const PendingEntry> entries, std::string_view names);

    /// Where `joinPieces` moved each node.
    class Renumbering {
    public:
        NodeId operator()(NodeId node) const;
        bool movesAny() const { return !runs_.empty(); }

    private:
        friend class FileTree;
        std::vector<std::pair<NodeId, NodeId>> runs_; ///< Old and new first node of each run, by old number.
    };

    /// Moves every piece that lies apart next to the earlier children of its folder, once all claims are filled.
    /// Folders stay numbered below their children. The builder renumbers what it holds of the nodes with the answer.
    Renumbering joinPieces();

    /// Records the nodes as links to one file: `linkHoldingBytes` keeps the bytes, the others become duplicates.
    void countOnce(std::span<const NodeId> links);
    /// The link outside every "node_modules" folder whose path sorts first; if all are inside one, the first of those.
    std::optional<NodeId> linkHoldingBytes(std::span<const NodeId> links) const;

    /// Carries sizes, counts, dates and `notFullyScanned` up the tree. Call once.
    void finalizeTotals();
    /// Flags the folders whose extension marks a package.
    void detectPackages();

private:
    /// What no removal changes, and so all copies of a finished tree share.
    struct Shape {
        NodeArray<std::uint32_t> nameOffset;
        NodeArray<std::uint16_t> nameLength;
        NodeArray<NodeId> parentIndex;
        NodeArray<NodeId> firstChild;
        NodeArray<std::uint32_t> childCount;
        NodeArray<std::uint32_t> modified; ///< Each a `TimeCode`.
        /// The times that lie outside what a code holds: before 1970 or after 2106.
        std::unordered_map<NodeId, std::int64_t> farTimes;
        std::mutex farTimesLock; ///< Held while the builders' threads add to `farTimes`.
        NodeArray<char> nameBytes;
        HardLinkGroups hardLinks;

        std::mutex nameIndexLock;
        std::unordered_map<NodeId, std::vector<NodeId>> nameIndexes;
    };

    FileTree(const FileTree&) = default;

    /// A modification time in four bytes: 0 when unknown, 1 + the seconds for the times from 1970 through 2106, and
    /// `farTime` for the rare others, which `farTimes` holds.
    using TimeCode = std::uint32_t;
    static constexpr TimeCode unknownTime = 0;
    static constexpr TimeCode farTime = 0xFFFF'FFFF;
    static TimeCode codeOf(std::optional<std::int64_t> seconds) {
        if (!seconds) return unknownTime;
        return *seconds >= 0 && *seconds < std::int64_t{farTime} - 1 ? static_cast<TimeCode>(*seconds + 1) : farTime;
    }
    std::optional<std::int64_t> timeOf(TimeCode code, NodeId node) const {
        if (code == unknownTime) return std::nullopt;
        return code == farTime ? shape_->farTimes.at(node) : std::int64_t{code} - 1;
    }
    /// Gives the node this time. Not for while threads fill claims.
    void setTime(NodeId node, std::optional<std::int64_t> seconds);

    void forEachColumn(auto action);

    const std::vector<NodeId>& nameIndex(NodeId folder) const;
    std::span<const NodeId> namesAlike(std::string_view name, NodeId folder) const;
    std::optional<NodeId> exactChild(NodeId folder, std::string_view name) const;

    void growTo(std::size_t nodes, std::size_t nameByteCount);
    void trimToCount();

    void addAbove(NodeId node, std::int64_t bytes, std::int64_t logicalBytes, std::int64_t items);
    bool liesUnderNodeModules(NodeId node) const;
    void passOnLinkedBytes(NodeId carrier);
    void refreshScanMarks(NodeId removedNode);

    std::shared_ptr<Shape> shape_;
    // While the tree is built, the columns may be longer than this; claims grow them in steps.
    NodeId nodeCount_ = 0;
    std::size_t nameByteCount_ = 0;
    ChunkedColumn<std::int64_t> allocated_;
    ChunkedColumn<std::int64_t> logical_;
    ChunkedColumn<std::uint32_t> descendants_;
    ChunkedColumn<NodeFlags> flags_;
    /// Per folder, how many of its children are `notFullyScanned`; no entry for none.
    std::unordered_map<NodeId, std::uint32_t> unseenChildren_;

    /// A piece of a listing that lies apart from the folder's first, and where it belongs.
    struct Piece {
        NodeId origin = 0;
        NodeId nodes = 0;
        NodeId belongsAt = 0; ///< Right after the folder's first claim, as it stands before any moves.
    };
    std::vector<Piece> pieces_; ///< In the order they were claimed.
};
