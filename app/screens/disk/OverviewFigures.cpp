#include "app/screens/disk/OverviewFigures.h"

#include "app/components/Theme.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/system/Wording.h"

namespace Overview {

namespace {

constexpr const char* hiddenDetail = "Space that the system keeps for itself, and that no scan can see.";
constexpr const char* unscannedDetail =
    "Used space that the scan didn't find as files: folders that are excluded or that Sorrelwick may not read, the "
    "file system's own bookkeeping, and whatever was added or moved to the Trash since the scan.";

ui::Color colorOf(SpaceCategory category) {
    using enum SpaceCategory;
    constexpr std::array byPaletteIndex{developer, media,  documents, apps,       appData,
                                        system,    caches, mail,      otherFiles, trash};
    const auto place = std::ranges::find(byPaletteIndex, category);
    return place == byPaletteIndex.end() ? ui::Color::rgb(0xA9784F)
                                         : Theme::paletteColor(place - byPaletteIndex.begin());
}

BarSegment segmentOf(const SpaceBreakdown::Share& share) {
    return {std::string(rawText(share.category)), std::string(title(share.category)), share.bytes,
            colorOf(share.category), Wording::local(explanation(share.category))};
}

/// The paths of those findings that have the flag.
std::vector<SizedPath> pathsOf(const std::vector<Finding>& findings, bool Finding::*flag, const FileTree& tree) {
    std::vector<SizedPath> paths;
    for (const Finding& finding : findings) {
        if (!(finding.*flag)) continue;
        for (const std::string& path : finding.paths)
            if (const auto node = tree.node(path)) paths.push_back({path, tree.size(*node)});
    }
    return paths;
}

} // namespace

DiskUse DiskUse::of(const ScanResult& result) {
    DiskUse use{.used = result.breakdown.total, .segments = mapped(result.breakdown.sorted(), segmentOf)};
    if (result.volume) use.available = result.volume->available;

    std::int64_t hidden = 0;
    if (const auto& layout = result.layout) {
        use.used = layout->used();
        use.capacity = layout->capacity;
        use.available = layout->available;
        use.unseen = layout->hiddenParts;
        hidden = layout->hiddenTotal();
    } else if (result.volume && result.target.kind != ScanTarget::Kind::folder) {
        use.used = result.tree->isDemo ? result.volume->used() : result.volume->ownUsed();
        use.capacity = result.volume->capacity;
    }

    if (hidden > 0)
        use.segments.push_back({"hidden", "Hidden by the system", hidden, Theme::hiddenSpace, hiddenDetail, true});
    if (const std::int64_t unscanned = use.used - hidden - result.breakdown.total; unscanned > 0) {
        use.segments.push_back({"unscanned", "Not scanned", unscanned, Theme::unscannedSpace, unscannedDetail, true});
        use.unseen.push_back({"Not scanned", unscannedDetail, unscanned});
    }
    return use;
}

std::int64_t unionBytes(const std::vector<SizedPath>& paths) {
    std::unordered_set<std::string_view> all;
    for (const SizedPath& item : paths)
        all.insert(item.path);
    const auto isCovered = [&](std::string_view path) {
        for (auto above = Path::parent(path); above.size() >= 2; above = Path::parent(above))
            if (all.contains(above)) return true;
        return false;
    };

    std::unordered_set<std::string_view> seen;
    std::int64_t total = 0;
    for (const SizedPath& item : paths)
        if (seen.insert(item.path).second && !isCovered(item.path)) total = saturatedSum(total, item.bytes);
    return total;
}

Savings Savings::of(const ScanResult& result, Date now) {
    const FileTree& tree = *result.tree;
    std::vector<SizedPath> recommended;
    std::vector<SizedPath> selectable;
    const auto add = [&](const std::vector<Finding>& findings) {
        const auto paths = pathsOf(findings, &Finding::allowsSelection, tree);
        appendAll(selectable, paths);
        appendAll(recommended, pathsOf(findings, &Finding::recommended, tree));
        return unionBytes(paths);
    };
    Savings savings{
        .developer = add(result.developer.findings()),
        .junk = add(result.junk.findings()),
        .largeFiles = add(mapped(LargeFiles::find(tree, oldLargeFiles, now, Home::path()), &LargeItem::finding)),
        .leftovers = add(result.apps.leftovers.findings()),
    };
    savings.recommended = unionBytes(recommended);
    savings.toReview = std::max<std::int64_t>(unionBytes(selectable) - savings.recommended, 0);
    return savings;
}

} // namespace Overview
