#include "core/scan/FileTree.h"

#include "platform/base/Collections.h"

void FileTree::countOnce(std::span<const NodeId> links) {
    const std::optional<NodeId> carrier = linkHoldingBytes(links);
    for (NodeId link : links) {
        if (link == carrier) continue;
        allocated_.edit(link) = logical_.edit(link) = 0;
        addFlags(link, NodeFlags::hardLinkDuplicate);
    }
    shape_->hardLinks.add(links);
}

std::optional<NodeId> FileTree::linkHoldingBytes(std::span<const NodeId> links) const {
    std::optional<NodeId> best;
    bool bestIsInstalled = false;
    for (NodeId link : links) {
        const bool isInstalled = liesUnderNodeModules(link);
        if (!best || (isInstalled == bestIsInstalled ? pathPrecedes(link, *best) : bestIsInstalled)) {
            best = link;
            bestIsInstalled = isInstalled;
        }
    }
    return best;
}

bool FileTree::liesUnderNodeModules(NodeId node) const {
    for (auto above = parent(node); above; above = parent(*above))
        if (nameEquals(*above, "node_modules")) return true;
    return false;
}

void FileTree::markRemoved(NodeId node) {
    // Removing a folder flags everything in it, so this also covers a node inside a removed folder.
    if (node == root || isRemoved(node)) return;
    addAbove(node, -size(node), -logicalSize(node), -itemCount(node) - 1);

    std::vector<NodeId> carriers;
    walk(node, [&](NodeId inside) {
        addFlags(inside, NodeFlags::removed);
        const bool mayCarry = !has(inside, NodeFlags::directory | NodeFlags::hardLinkDuplicate);
        if (mayCarry && !shape_->hardLinks.groupOf(inside).empty()) carriers.push_back(inside);
        return true;
    });
    for (NodeId carrier : carriers)
        passOnLinkedBytes(carrier);
    refreshScanMarks(node);
}

void FileTree::addAbove(NodeId node, std::int64_t bytes, std::int64_t logicalBytes, std::int64_t items) {
    for (auto above = parent(node); above; above = parent(*above)) {
        allocated_.edit(*above) = saturatedSum(allocated_[*above], bytes);
        logical_.edit(*above) = saturatedSum(logical_[*above], logicalBytes);
        descendants_.edit(*above) = static_cast<std::uint32_t>(descendants_[*above] + items);
    }
}

void FileTree::passOnLinkedBytes(NodeId carrier) {
    const auto survivors =
        filtered(shape_->hardLinks.groupOf(carrier), [this](NodeId link) { return !isRemoved(link); });
    const std::optional<NodeId> heir = linkHoldingBytes(survivors);
    if (!heir) return;

    allocated_.edit(*heir) = allocated_[carrier];
    logical_.edit(*heir) = logical_[carrier];
    flags_.edit(*heir) &= ~NodeFlags::hardLinkDuplicate;
    addFlags(carrier, NodeFlags::hardLinkDuplicate);
    addAbove(*heir, size(carrier), logicalSize(carrier), 0);
}

void FileTree::refreshScanMarks(NodeId removedNode) {
    if (!has(removedNode, NodeFlags::notFullyScanned)) return;
    for (auto above = parent(removedNode); above; above = parent(*above)) {
        const auto unseen = unseenChildren_.find(*above);
        if (unseen == unseenChildren_.end() || --unseen->second > 0) return;
        unseenChildren_.erase(unseen);
        if (isIncomplete(flags(*above))) return;
        flags_.edit(*above) &= ~NodeFlags::notFullyScanned;
    }
}
