#include "app/screens/disk/ExploreItem.h"

#include "core/cleanup/LinkedData.h"
#include "core/cleanup/Safety.h"
#include "core/findings/ScanCoverage.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"

namespace ExploreItem {

namespace {

const char* title(ScanCoverage::Reason reason) {
    using enum UnscannedItem::Reason;
    switch (reason) {
    case excluded: return "Excluded from the scan";
    case unreadable: return "Couldn't be read in full";
    case otherDisk: return "Another disk";
    case inCloud: return "Only in the cloud";
    case linkedFolder: return "Second link to a folder";
    case otherUser: return "Belongs to another user";
    case tooDeep: break;
    }
    return "Nested too deeply to scan";
}

} // namespace

Finding finding(const FileTree& tree, NodeId node) {
    const std::string path = tree.path(node);
    const SafetyVerdict verdict = Safety::verdict(path, Home::path());
    return Finding::make(
        {.id = "explore:" + path,
         .title = tree.name(node),
         .subtitle = Format::path(Path::parent(path)),
         .paths = {path},
         .bytes = tree.size(node),
         .date = tree.modificationDate(node),
         .note = verdict.message() ? verdict.message() : LinkedData::otherNamesNote(LinkedData::otherNames(tree, node)),
         .iconPath = path,
         .allowsSelection = !verdict.isBlocked()});
}

std::string detail(const FileTree& tree, NodeId node, Date now) {
    const bool wasListed = tree.itemCount(node) > 0 || !ScanCoverage::unscannedReason(tree, node);
    std::string text = tree.isDirectory(node) && wasListed ? Format::items(tree.itemCount(node)) : "";
    if (const auto date = tree.modificationDate(node))
        text += (text.empty() ? "" : " · ") + Format::relative(date, now);
    return text;
}

std::optional<std::string> scanGap(const FileTree& tree, NodeId node) {
    if (const auto reason = ScanCoverage::unscannedReason(tree, node)) return title(*reason);
    if (!ScanCoverage::isFullyScanned(tree, node)) return std::string(ScanCoverage::note);
    return std::nullopt;
}

} // namespace ExploreItem
