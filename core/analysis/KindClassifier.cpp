#include "core/analysis/KindClassifier.h"

#include "platform/base/Unicode.h"

FileKind KindClassifier::classify(NodeId node) const {
    const std::string_view written = extension(tree_.nameBytes(node), longestExtension_);
    return LargeFiles::classify(Unicode::lowercased(written), tree_.isPackage(node), tree_.size(node));
}
