#include "core/analysis/KindClassifier.h"

#include "platform/base/Unicode.h"

FileKind KindClassifier::classify(NodeId node) const {
    const std::string_view written = extension(tree.nameBytes(node), longestExtension);
    return LargeFiles::classify(Unicode::lowercased(written), tree.isPackage(node), tree.size(node));
}
