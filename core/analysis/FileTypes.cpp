#include "core/analysis/FileTypes.h"

#include "core/analysis/KindClassifier.h"
#include "core/analysis/YourFiles.h"
#include "platform/base/Unicode.h"

namespace FileTypes {
namespace {

constexpr std::size_t longestExtension = 12;

} // namespace

std::map<FileKind, TypeTotal> totals(const FileTree& tree, const std::string& home) {
    const YourFiles yourFiles(tree, home);
    KindClassifier classifier(tree, longestExtension);
    std::array<TypeTotal, allFileKinds.size()> sums;
    std::vector<NodeId> folders;

    // Files are counted as their folder is read, so that only folders pass through the stack.
    const auto visit = [&](NodeId node) {
        if (tree.isRemoved(node)) return;
        if (tree.isDirectory(node) && !tree.isPackage(node)) {
            if (!yourFiles.isAppData(tree, node)) folders.push_back(node);
        } else if (!tree.has(node, NodeFlags::symlink | NodeFlags::hardLinkDuplicate)) {
            TypeTotal& sum = sums[std::to_underlying(classifier.kindOf(node))];
            sum.bytes += tree.size(node);
            ++sum.count;
        }
    };
    visit(yourFiles.start);
    while (!folders.empty()) {
        const NodeRange children = tree.childRange(folders.back());
        folders.pop_back();
        for (NodeId child : children)
            visit(child);
    }

    std::map<FileKind, TypeTotal> byKind;
    for (FileKind kind : allFileKinds)
        if (const TypeTotal& sum = sums[std::to_underlying(kind)]; sum.count > 0)
            byKind[kind] = {kind, sum.bytes, sum.count};
    return byKind;
}

std::string fileExtension(const FileTree& tree, NodeId node) {
    return Unicode::lowercased(KindClassifier::extension(tree.name(node), longestExtension));
}

} // namespace FileTypes
