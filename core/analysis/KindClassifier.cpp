#include "core/analysis/KindClassifier.h"

#include "platform/base/Unicode.h"

FileKind KindClassifier::classify(std::string_view written, NodeId node) const {
    return LargeFiles::classify(Unicode::lowercased(written), tree.isPackage(node), tree.size(node));
}
