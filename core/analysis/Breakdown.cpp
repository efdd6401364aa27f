#include "core/analysis/Breakdown.h"

#include "core/scan/TrashInTree.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Volumes.h"

#include <algorithm>
#include <unordered_set>

std::vector<SpaceBreakdown::Share> SpaceBreakdown::sorted() const {
    std::vector<Share> shares;
    for (const auto& [category, amount] : bytes)
        if (amount > 0) shares.push_back({category, amount});
    std::ranges::stable_sort(shares, std::greater{}, &Share::bytes);
    return shares;
}

namespace Breakdown {
namespace {

using Amounts = std::map<SpaceCategory, std::int64_t>;

/// The rules as a tree of path components.
struct Trie {
    std::string name;
    std::optional<SpaceCategory> category; ///< Set where a rule ends.
    std::vector<Trie> children;

    void add(const Rule& rule) {
        Trie* current = this;
        for (std::string_view piece : Strings::split(rule.path, '/')) {
            const auto child = std::ranges::find(current->children, piece, &Trie::name);
            current = child != current->children.end()
                          ? &*child
                          : &current->children.emplace_back(Trie{.name = std::string(piece)});
        }
        current->category = rule.category;
    }

    const Trie* rule(std::string_view piece, bool exactly) const {
        auto child = std::ranges::find(children, piece, &Trie::name);
        if (child == children.end() && !exactly)
            child = std::ranges::find(children, Unicode::lowercased(piece),
                                      [](const Trie& trie) { return Unicode::lowercased(trie.name); });
        return child == children.end() ? nullptr : &*child;
    }
};

/// Where a node stands among the rules.
struct Position {
    const Trie* trie; ///< Null once no rule reaches this far.
    SpaceCategory category;

    Position below(const Trie* next) const { return {next, next ? next->category.value_or(category) : category}; }
};

Position positionOfRoot(const FileTree& tree, const Trie& ruleRoot,
                        const std::function<bool(const std::string&)>& isOtherVolume) {
    Position position = Position{nullptr, SpaceCategory::system}.below(&ruleRoot);
    bool isRuled = tree.rootPath == "/";
    for (std::string_view piece : Strings::split(tree.rootPath, '/')) {
        position = position.below(position.trie->rule(piece, tree.hasExactNames));
        if (!position.trie) break;
        isRuled = isRuled || position.trie->category;
    }
    if (!isRuled && isOtherVolume(tree.rootPath)) position.category = SpaceCategory::otherFiles;
    return position;
}

/// Follows the rules through one tree.
class Charger {
public:
    Charger(const FileTree& tree, Position start) : tree_(tree), start_(start) {}

    /// What the node and everything below it is charged to.
    Amounts amountsOf(NodeId node) {
        Position position = start_;
        const std::vector<NodeId> lineage = tree_.lineage(node);
        for (std::size_t step = 1; step < lineage.size() && position.trie; ++step)
            position = positionOf(lineage[step], position, ruledChildren(lineage[step - 1], *position.trie));

        Amounts amounts;
        charge(node, position, amounts);
        return amounts;
    }

private:
    using RuledChildren = std::map<NodeId, const Trie*>;

    static Position positionOf(NodeId child, Position ofFolder, const RuledChildren& ruled) {
        const auto found = ruled.find(child);
        return ofFolder.below(found == ruled.end() ? nullptr : found->second);
    }

    const RuledChildren& ruledChildren(NodeId folder, const Trie& trie) {
        const auto [entry, isNew] = ruledByFolder_.try_emplace(folder);
        if (isNew)
            for (const Trie& rule : trie.children)
                if (const auto child = tree_.child(folder, rule.name)) entry->second.try_emplace(*child, &rule);
        return entry->second;
    }

    /// Recurses no deeper than the longest rule.
    void charge(NodeId node, Position position, Amounts& amounts) {
        if (!position.trie || position.trie->children.empty()) {
            amounts[position.category] += tree_.size(node);
            return;
        }
        const RuledChildren& ruled = ruledChildren(node, *position.trie);
        for (NodeId child : tree_.childRange(node))
            if (!tree_.isRemoved(child)) charge(child, positionOf(child, position, ruled), amounts);
    }

    const FileTree& tree_;
    Position start_;
    std::unordered_map<NodeId, RuledChildren> ruledByFolder_;
};

/// The nodes of those paths that are in the tree and don't lie inside another of them.
std::vector<NodeId> outermostNodes(const FileTree& tree, const std::vector<std::string>& paths) {
    std::unordered_set<NodeId> nodes;
    for (const std::string& path : paths)
        if (const auto node = tree.node(path)) nodes.insert(*node);

    std::vector<NodeId> outermost;
    for (NodeId node : nodes) {
        std::optional<NodeId> above = tree.parent(node);
        while (above && !nodes.contains(*above))
            above = tree.parent(*above);
        if (!above) outermost.push_back(node);
    }
    return outermost;
}

/// Whether a folder says more as one item than its children would: they are all small, or it lies too deep.
bool isListedWhole(const FileTree& tree, NodeId node) {
    constexpr double spreadRatio = 0.3;
    constexpr int deepestOpened = 11;

    if (!tree.isDirectory(node) || tree.isPackage(node) || tree.depth(node) > deepestOpened) return true;
    const double share = spreadRatio * static_cast<double>(tree.size(node));
    return std::ranges::none_of(tree.childRange(node), [&](NodeId child) {
        return !tree.isRemoved(child) && static_cast<double>(tree.size(child)) >= share;
    });
}

} // namespace

SpaceBreakdown compute(const FileTree& tree, const std::vector<std::string>& developerPaths, const std::string& home) {
    return compute(tree, developerPaths, home, tree.isDemo ? isOtherVolumeByPath : isOtherVolume);
}

SpaceBreakdown compute(const FileTree& tree, const std::vector<std::string>& developerPaths, const std::string& home,
                       const std::function<bool(const std::string&)>& isOtherVolume) {
    Trie ruleRoot;
    for (const Rule& rule : rules(home, trashFolderIn(tree, home)))
        ruleRoot.add(rule);

    Charger charger(tree, positionOfRoot(tree, ruleRoot, isOtherVolume));
    SpaceBreakdown breakdown{.bytes = charger.amountsOf(FileTree::root), .total = tree.size(FileTree::root)};
    for (NodeId node : outermostNodes(tree, developerPaths)) {
        for (const auto& [category, amount] : charger.amountsOf(node)) {
            if (amount == 0) continue;
            breakdown.bytes[category] -= amount;
            breakdown.bytes[SpaceCategory::developer] += amount;
        }
    }
    return breakdown;
}

std::vector<NodeId> biggestItems(const FileTree& tree, int limit) {
    const double threshold = 0.002 * static_cast<double>(std::max<std::int64_t>(tree.size(FileTree::root), 1));
    std::vector<NodeId> frontier{FileTree::root};
    std::vector<NodeId> items;
    while (!frontier.empty() && std::ssize(items) < limit) {
        // Of equal sizes, the first by path, whatever order the folders were listed in.
        const auto largest =
            std::ranges::min_element(frontier, [&](NodeId a, NodeId b) { return tree.sizePrecedes(a, b); });
        const NodeId node = *largest;
        frontier.erase(largest);

        if (node != FileTree::root && isListedWhole(tree, node)) {
            items.push_back(node);
            continue;
        }
        for (NodeId child : tree.childRange(node))
            if (!tree.isRemoved(child) && static_cast<double>(tree.size(child)) >= threshold) frontier.push_back(child);
    }
    return items;
}

bool isOtherVolume(const std::string& path) {
    const std::optional<Volumes::Mount> mount = Volumes::holding(path);
    if (!mount) return isOtherVolumeByPath(path);
    return !mount->isStartup && mount->fileSystem != "devfs" && !mount->path.starts_with("/System/") &&
           !mount->path.starts_with("/private/var/");
}

bool isOtherVolumeByPath(const std::string& path) {
    return Volumes::rootOf(path).has_value();
}

} // namespace Breakdown
