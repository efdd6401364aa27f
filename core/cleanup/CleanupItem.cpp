#include "core/cleanup/CleanupItem.h"

CleanupItem CleanupItem::from(const Finding& finding, std::string source) {
    return {.id = finding.id,
            .title = finding.title,
            .paths = finding.paths,
            .bytes = finding.bytes,
            .tier = finding.tier,
            .source = std::move(source),
            .action = finding.action,
            .bundleIDs = finding.bundleIDs,
            .iconPath = finding.iconPath};
}

CleanupItem CleanupItem::keeping(std::vector<std::string> keptPaths, std::int64_t keptBytes) const {
    CleanupItem item = *this;
    item.paths = std::move(keptPaths);
    item.bytes = keptBytes;
    return item;
}
