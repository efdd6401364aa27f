#include "core/cleanup/Safety.h"

#include "core/findings/ScanCoverage.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"

#include <algorithm>

namespace Safety {
namespace {

constexpr std::size_t namedGaps = 3;

/// The bytes that a library's name can end with; most names are passed over after one look here.
constexpr auto libraryLastBytes = [] {
    std::array<bool, 256> table{};
    for (const std::string_view extension : libraryPackages) {
        const auto last = static_cast<unsigned char>(extension.back());
        table[last] = table[last - 'a' + 'A'] = true;
    }
    return table;
}();

bool isLibraryName(std::string_view name) {
    if (name.empty() || !libraryLastBytes[static_cast<unsigned char>(name.back())]) return false;
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && std::ranges::any_of(libraryPackages, [&](std::string_view extension) {
               return Strings::equalIgnoringAsciiCase(name.substr(dot + 1), extension);
           });
}

SafetyVerdict notInScan() {
    return SafetyVerdict::blocked(
        "It isn't in the scan, so what's inside couldn't be checked for media libraries. Scan again first.");
}

} // namespace

ContentsCheck contentsCheck(std::shared_ptr<const FileTree> tree, std::string home) {
    if (tree && tree->isDemo) tree = nullptr;
    return [tree = std::move(tree), home = std::move(home)](const std::string& path) {
        if (const auto node = tree ? tree->node(path) : std::nullopt) return contentsVerdict(*node, *tree, home);
        const auto status = Files::status(path);
        return status && status->isFolder() ? notInScan() : SafetyVerdict::allowed();
    };
}

SafetyVerdict contentsVerdict(NodeId node, const FileTree& tree, std::string_view home) {
    if (node >= tree.count()) return notInScan();
    const auto [library, repository] = lookInside(node, tree);
    if (library) {
        return SafetyVerdict::blocked("It contains a media library (“" + tree.name(*library) +
                                      "”). Manage it in its app (Photos, Music, TV, iMovie, Final Cut).");
    }

    std::vector<std::string> notes;
    if (tree.has(node, NodeFlags::notFullyScanned)) {
        const auto summary = ScanCoverage::unscannedSummary(tree, node, namedGaps);
        const std::string gap = "Part of it wasn't scanned (" + summary.value_or("some of it couldn't be read");
        if (!ScanCoverage::liesInLibraryFolder(tree.path(node), home)) {
            const auto reasons = ScanCoverage::unscannedReasons(tree, {node}, namedGaps);
            return SafetyVerdict::blocked(gap + "), so it can't be checked for photo or music libraries. " +
                                          ScanCoverage::advice(reasons));
        }
        notes.push_back(gap + "), so what's there couldn't be checked for media libraries or Git histories.");
    }
    if (repository) {
        notes.push_back("It contains a Git repository (" + ScanCoverage::relativeName(tree, *repository, node) +
                        "). Its history goes to the Trash with it.");
    }
    return notes.empty() ? SafetyVerdict::allowed() : SafetyVerdict::warning(Strings::joined(notes, " "));
}

Inside lookInside(NodeId node, const FileTree& tree) {
    std::optional<NodeId> repository;
    std::vector<NodeId> stack{node};
    while (!stack.empty()) {
        const NodeId folder = stack.back();
        stack.pop_back();
        for (const NodeId child : tree.childRange(folder)) {
            if (!tree.isDirectory(child) || tree.isRemoved(child)) continue;
            const std::string_view name = tree.nameBytes(child);
            if (isLibraryName(name)) {
                if (belongsToSimulatedDevice(child, tree)) continue;
                return {child, repository};
            }
            if (!repository && Strings::equalIgnoringAsciiCase(name, ".git")) repository = child;
            stack.push_back(child);
        }
    }
    return {std::nullopt, repository};
}

bool belongsToSimulatedDevice(NodeId node, const FileTree& tree) {
    if (!tree.nameBytes(node).ends_with(".photoslibrary")) return false;
    std::optional<NodeId> above = tree.parent(node);
    for (const std::string_view name : {"Libraries", "Photos", "Library", "data"}) {
        if (!above || !tree.nameEquals(*above, name)) return false;
        above = tree.parent(*above);
    }
    const auto description = above ? tree.child(*above, "device.plist") : std::nullopt;
    return description && !tree.isDirectory(*description);
}

} // namespace Safety
