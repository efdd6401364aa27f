#include "core/developer/MarkerFiles.h"

#include "core/developer/VersionPins.h"
#include "platform/base/Collections.h"
#include "platform/system/InstalledSoftware.h"

MarkerFiles::MarkerFiles(const FileTree& tree) {
    std::vector<std::string> names = VersionPins::fileNames();
    for (std::string_view name : {environmentRecord, productInfo, condaMetadata})
        names.emplace_back(name);
    for (std::string_view name : InstalledSoftware::markerFiles())
        names.emplace_back(name);
    nodes_ = tree.nodesNamedAnyOf(withoutRepeats(names));
}

std::span<const NodeId> MarkerFiles::named(std::string_view name) const {
    const auto* found = lookUp(nodes_, name);
    return found ? std::span<const NodeId>(*found) : std::span<const NodeId>();
}
