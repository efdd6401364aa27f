// The places that the system and its own apps fill: device backups, Mail, Messages, the Trash and macOS installers.

#include "core/analysis/JunkAnalyzer.h"

#include "core/analysis/InfoPlist.h"
#include "core/findings/TreeFindings.h"
#include "core/scan/TrashInTree.h"
#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/base/Strings.h"
#include "platform/system/UserPlaces.h"
#include "platform/system/Wording.h"

namespace JunkAnalyzer {
namespace {

constexpr std::int64_t megabyte = 1'000'000;

/// Folders of ~/Library/iTunes, and their titles.
constexpr std::pair<const char*, const char*> softwareUpdateFolders[] = {
    {"iPhone Software Updates", "iPhone software updates"},
    {"iPad Software Updates", "iPad software updates"},
    {"iPod Software Updates", "iPod software updates"},
};

/// The finding for one place, unless the tree doesn't hold it or it is smaller than `smallest`.
std::vector<Finding> placeFinding(const FileTree& tree, const std::string& home, std::string_view path,
                                  std::int64_t smallest, Finding fields) {
    const std::optional<NodeId> node = tree.node(Home::expand(path, home));
    if (!node || tree.size(*node) < smallest) return {};
    return {findingAt(tree, *node, std::move(fields))};
}

/// The backups that devices keep in the home, where this system has a place for them; the sample's all the same.
/// Nothing stands for it here, so no backup's Info.plist is ever read.
std::vector<NodeId> backupFolders(const FileTree& tree, const std::string& home) {
    constexpr std::string_view place = "~/Library/Application Support/MobileSync/Backup";
    if (tree.isDemo) return childrenAt(tree, Home::expand(place, home));
    std::vector<NodeId> folders;
    for (const std::string& here : UserPlaces::counterparts(place, home))
        appendAll(folders, childrenAt(tree, here));
    return folders;
}

Finding backupFinding(const FileTree& tree, NodeId node, Date now) {
    const Value info = tree.isDemo ? Value() : readInfoPlist(tree.path(node)).value_or(Value());
    const std::string product = info["Product Name"].string().value_or("");
    std::optional<Date> date = info["Last Backup Date"].date();
    if (!date) date = tree.modificationDate(node);
    return findingAt(tree, node,
                     {.id = "backup:",
                      .title = "Backup of " + info["Device Name"].string().value_or("Device backup"),
                      .subtitle = (product.empty() ? "" : product + " · ") + "backed up " + Format::relative(date, now),
                      .date = date,
                      .explanation = "A local backup made by Finder or iTunes. Delete backups of devices you no longer "
                                     "own, or older than your iCloud backups."});
}

} // namespace

std::vector<Finding> deviceBackups(const FileTree& tree, Date now, const std::string& home) {
    std::vector<Finding> findings;
    for (NodeId node : backupFolders(tree, home))
        if (tree.isDirectory(node) && tree.size(node) > 0) findings.push_back(backupFinding(tree, node, now));

    for (const auto& [folder, title] : softwareUpdateFolders)
        appendAll(findings,
                  placeFinding(tree, home, std::string("~/Library/iTunes/") + folder, megabyte,
                               {.id = std::string("firmware:") + folder,
                                .title = title,
                                .explanation =
                                    "iOS installers Finder downloaded while updating or restoring a device. Finder "
                                    "downloads the current version again when a device needs it, but Apple stops "
                                    "offering older versions after a while, so these may not be available again."}));

    appendAll(findings,
              placeFinding(tree, home, "~/Music/iTunes/iTunes Media/Mobile Applications", megabyte,
                           {.id = "old-ios-apps",
                            .title = "Old iOS apps from iTunes",
                            .explanation = "Copies of iPhone and iPad apps downloaded with iTunes. Current macOS can't "
                                           "install them on a device, but apps that were removed from the App Store "
                                           "can't be downloaded again, so keep the ones you want to hold on to."}));
    return findings;
}

std::vector<Finding> mailDownloads(const FileTree& tree, const std::string& home) {
    return placeFinding(tree, home, "~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads", megabyte,
                        {.id = "mail-downloads",
                         .title = "Mail attachment copies",
                         .explanation = "Copies of attachments you opened from Mail. If you edited an attachment and "
                                        "saved it without moving it elsewhere, your changes are only in this copy.",
                         .bundleIDs = {"com.apple.mail"}});
}

std::vector<Finding> messagesAttachments(const FileTree& tree, const std::string& home) {
    return placeFinding(tree, home, "~/Library/Messages/Attachments", 50 * megabyte,
                        {.id = "messages",
                         .title = "Messages attachments",
                         .tier = Tier::manual,
                         .explanation = "Open System Settings → General → Storage, click ⓘ next to Messages and remove "
                                        "large attachments or conversations there."});
}

std::vector<Finding> trash(const FileTree& tree, const std::string& home) {
    const std::optional<NodeId> node = tree.node(trashFolderIn(tree, home));
    if (!node || tree.size(*node) <= 0) return {};
    Finding finding = findingAt(tree, *node,
                                {.id = "trash",
                                 .title = "Empty the Trash",
                                 .subtitle = Format::items(tree.itemCount(*node)),
                                 .explanation = Wording::local("Permanently removes everything in the Trash, "
                                                               "including items you deleted with Finder. This can't "
                                                               "be undone."),
                                 .action = CleanupAction::emptyTrash});
    finding.date.reset();
    return {finding};
}

std::vector<Finding> macOSInstallers(const FileTree& tree) {
    std::vector<Finding> findings;
    for (NodeId node : childrenAt(tree, "/Applications"))
        if (const std::string name = tree.name(node); name.starts_with("Install macOS") && name.ends_with(".app"))
            findings.push_back(
                findingAt(tree, node,
                          {.id = "macos-installer:",
                           .title = Strings::replaced(name, ".app", ""),
                           .explanation = "A full macOS installer. You can download it again from the App Store."}));
    return findings;
}

} // namespace JunkAnalyzer
