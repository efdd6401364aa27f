#include "core/findings/ScanCoverage.h"

#include "core/scan/NormalPath.h"
#include "core/text/Describe.h"
#include "core/text/Format.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Wording.h"

#include <algorithm>
#include <fmt/format.h>

namespace ScanCoverage {
namespace {

struct ReasonRow {
    Reason reason;
    NodeFlags flag;
    std::string_view sentence;
    std::string_view action;   ///< What lets the next scan read it,
    std::string_view fallback; ///< or the whole advice where nothing does.
};

/// The first row whose flag is set wins: a folder that is too deep, or another user's, is marked unreadable as well.
constexpr ReasonRow reasonRows[] = {
    {Reason::excluded, NodeFlags::excluded, " is excluded", "include it in the scan", {}},
    {Reason::otherDisk, NodeFlags::mountPoint, " is another disk", "eject that disk", {}},
    {Reason::tooDeep,
     NodeFlags::tooDeep,
     " is nested too deeply to scan",
     {},
     "Scanning again won't reach that deep: remove it in Finder if you're sure."},
    {Reason::otherUser,
     NodeFlags::ownedByOtherUser,
     " belongs to another user",
     {},
     "It belongs to another user (often from sudo or Docker): remove it in Finder with an administrator's password if "
     "you're sure."},
    {Reason::unreadable,
     NodeFlags::unreadable,
     " couldn't be read in full",
     "give Sorrelwick access to it (Full Disk Access, or the place in Settings)",
     {}},
    {Reason::inCloud, NodeFlags::cloudOnly, " is only in the cloud", "download it", {}},
    {Reason::linkedFolder,
     NodeFlags::hardLinkDuplicate,
     " is a second link to a folder listed elsewhere",
     {},
     "Check the folder it links to, then remove it in Finder if you're sure."},
};

/// How many unscanned items a finding's explanation names.
constexpr std::size_t namedInGap = 3;

const ReasonRow& rowOf(Reason reason) {
    return *std::ranges::find(reasonRows, reason, &ReasonRow::reason);
}

UnscannedItems unscannedItemsOfAll(const FileTree& tree, const std::vector<NodeId>& nodes, std::size_t limit) {
    UnscannedItems all;
    for (NodeId node : nodes) {
        const UnscannedItems found = unscannedItems(tree, node, limit - all.items.size());
        appendAll(all.items, found.items);
        all.total = saturatedSum(all.total, found.total);
    }
    return all;
}

/// Keeps the first six and the last three components of a very deep name.
std::string shortened(const std::string& name) {
    std::vector<std::size_t> slashes;
    for (std::size_t at = name.find('/'); at != std::string::npos; at = name.find('/', at + 1))
        slashes.push_back(at);
    if (slashes.size() < 12) return name;
    return name.substr(0, slashes[5]) + "/…" + name.substr(slashes[slashes.size() - 3]);
}

Gap missingFromScan(const std::string& path, bool isOnlyPath) {
    return {.why = (isOnlyPath ? "It isn't" : Format::path(path) + " isn't") +
                   " in the scan, so what's inside couldn't be checked, and a folder that isn't in the scan isn't "
                   "removed. Scan again first.",
            .refused = true};
}

void explainFirst(Finding& finding, const std::string& why) {
    finding.explanation = finding.explanation ? why + " " + *finding.explanation : why;
}

void review(Finding& finding, const FileTree& tree, const std::string& home) {
    if (finding.tier == Tier::manual || finding.action == CleanupAction::emptyTrash) return;
    const std::optional<Gap> found = gap(finding.paths, tree, home);
    if (found && finding.tier == Tier::safe)
        finding = demoted(std::move(finding), found->why);
    else if (found && found->refused)
        explainFirst(finding, found->why);
}

} // namespace

bool isFullyScanned(const FileTree& tree, NodeId node) {
    return !tree.has(node, NodeFlags::notFullyScanned);
}

std::optional<Reason> unscannedReason(const FileTree& tree, NodeId node) {
    if (!isIncomplete(tree.flags(node))) return std::nullopt;
    return std::ranges::find_if(reasonRows, [&](const ReasonRow& row) { return tree.has(node, row.flag); })->reason;
}

UnscannedItems unscannedItems(const FileTree& tree, NodeId node, std::size_t limit) {
    std::vector<NodeId> queue;
    const auto enqueue = [&](NodeId candidate) {
        if (!isFullyScanned(tree, candidate) && !tree.isRemoved(candidate)) queue.push_back(candidate);
    };

    UnscannedItems found;
    enqueue(node);
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const NodeId current = queue[next];
        if (const auto reason = unscannedReason(tree, current); reason && ++found.total <= limit)
            found.items.push_back({current, *reason});
        std::ranges::for_each(tree.childRange(current), enqueue);
    }
    return found;
}

std::optional<std::string> unscannedSummary(const FileTree& tree, const std::vector<NodeId>& nodes, std::size_t limit) {
    const auto [items, total] = unscannedItemsOfAll(tree, nodes, limit);
    if (total == 0) return std::nullopt;

    std::vector<std::string> descriptions;
    for (const UnscannedItem& item : items) {
        const std::string name =
            nodes.size() == 1 ? relativeName(tree, item.node, nodes.front()) : Format::path(tree.path(item.node));
        descriptions.push_back(describe(shortened(name), item.reason));
    }
    if (const std::size_t more = total - items.size(); more > 0)
        descriptions.push_back(fmt::format("{} more {} scanned", more, more == 1 ? "wasn't" : "weren't"));
    return describeList(descriptions);
}

std::optional<std::string> unscannedSummary(const FileTree& tree, NodeId node, std::size_t limit) {
    return unscannedSummary(tree, std::vector{node}, limit);
}

std::vector<Reason> unscannedReasons(const FileTree& tree, const std::vector<NodeId>& nodes, std::size_t limit) {
    return mapped(unscannedItemsOfAll(tree, nodes, limit).items, &UnscannedItem::reason);
}

std::string relativeName(const FileTree& tree, NodeId node, NodeId ancestor) {
    if (node == ancestor) return tree.name(node);
    if (!tree.isAncestor(ancestor, node)) return Format::path(tree.path(node));

    std::vector<std::string> names;
    for (NodeId step = node; step != ancestor; step = *tree.parent(step))
        names.push_back(tree.name(step));
    std::ranges::reverse(names);
    return Strings::joined(names, "/");
}

std::string describe(std::string_view name, Reason reason) {
    return std::string(name) + Wording::local(rowOf(reason).sentence);
}

std::string advice(const std::vector<Reason>& reasons) {
    if (reasons.empty()) return Wording::local("Scan it again, or remove it in Finder.");

    std::vector<std::string> actions;
    for (Reason reason : reasons) {
        const std::string action = Wording::local(rowOf(reason).action);
        if (!action.empty() && actions.size() < 2 && !contains(actions, action)) actions.push_back(action);
    }
    if (actions.empty()) return Wording::local(rowOf(reasons.front()).fallback);

    return Unicode::capitalizedFirst(Strings::joined(actions, ", ")) +
           Wording::local(" and scan again, or remove it in Finder.");
}

bool liesInLibraryFolder(std::string_view path, std::string_view home) {
    return Path::isInside(Unicode::lowercased(Safety::normalize(path, home)),
                          Path::append(Unicode::lowercased(Safety::normalize(home, home)), "library"));
}

std::optional<Gap> gap(const std::vector<std::string>& paths, const FileTree& tree, const std::string& home) {
    std::vector<NodeId> nodes;
    std::vector<NodeId> partial;
    for (const std::string& path : paths) {
        const std::optional<NodeId> node = tree.node(path);
        if (!node) return missingFromScan(path, paths.size() == 1);
        nodes.push_back(*node);
        if (!isFullyScanned(tree, *node)) partial.push_back(*node);
    }
    if (partial.empty()) return std::nullopt;

    const std::string opening = "Part of it wasn't scanned (" +
                                unscannedSummary(tree, nodes, namedInGap).value_or("some of it couldn't be read");
    if (std::ranges::all_of(partial, [&](NodeId node) { return liesInLibraryFolder(tree.path(node), home); }))
        return Gap{.why = opening + "), so what's there couldn't be checked. Look at it before removing it."};
    return Gap{
        .why = opening +
               "), so what's there couldn't be checked, and it won't be removed until all of it has been scanned. " +
               advice(unscannedReasons(tree, nodes, namedInGap)),
        .refused = true};
}

Finding demoted(Finding finding, const std::string& why) {
    finding.tier = Tier::review;
    finding.recommended = false;
    finding.note = note;
    explainFirst(finding, why);
    return finding;
}

Report reviewUnscanned(Report report, const FileTree& tree, const std::string& home) {
    for (FindingGroup& group : report.groups)
        for (FindingSection& section : group.sections)
            for (Finding& finding : section.findings)
                review(finding, tree, home);
    return report;
}

} // namespace ScanCoverage
