#include "core/analysis/FileTypes.h"

#include "core/analysis/KindClassifier.h"
#include "core/analysis/YourFiles.h"
#include "platform/base/Collections.h"
#include "platform/base/Unicode.h"

namespace FileTypes {
namespace {

constexpr std::size_t longestExtension = 12;

} // namespace

std::map<FileKind, TypeTotal> totals(const FileTree& tree, const std::string& home) {
    const YourFiles yourFiles(tree, home);
    KindClassifier classifier(tree, longestExtension);
    std::array<TypeTotal, allFileKinds.size()> sums;

    // A folder is numbered before its children, so the nodes can be read in the order they lie in memory.
    std::vector<bool> isEntered(tree.count());
    isEntered[yourFiles.start] = true;
    for (NodeId node = yourFiles.start + 1; node < tree.count(); ++node) {
        if (!isEntered[*tree.parent(node)] || tree.isRemoved(node)) continue;
        if (tree.isDirectory(node) && !tree.isPackage(node)) {
            isEntered[node] = !yourFiles.isAppData(tree, node);
        } else if (!tree.has(node, NodeFlags::symlink | NodeFlags::hardLinkDuplicate)) {
            TypeTotal& sum = sums[std::to_underlying(classifier.kindOf(node))];
            sum.bytes = saturatedSum(sum.bytes, tree.size(node));
            ++sum.count;
        }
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
