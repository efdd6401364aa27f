#include "app/model/AppModel.h"
#include "bench/ui/UiBench.h"
#include "core/text/Home.h"
#include "tests/support/ui/Driver.h"

#include <filesystem>
#include <fstream>
#include <malloc.h>

#include <fmt/format.h>

namespace {

constexpr std::size_t itemCount = 10'000;

/// Files of the home that a cleanup may move, spread evenly over the whole tree.
std::vector<NodeId> scatteredFiles(const FileTree& tree) {
    const NodeId home = *tree.node(Home::path());
    const NodeId crowd = *tree.node(Home::path() + "/Crowd");
    // The crowd's files come last, and are left out.
    const NodeId span = *tree.childRange(crowd).begin() - home;
    const auto isWanted = [&](NodeId node) {
        return !tree.isDirectory(node) && tree.isAncestor(home, node) && !tree.isAncestor(crowd, node) &&
               !tree.path(node).contains("/.git/");
    };
    std::vector<NodeId> files;
    for (std::size_t item = 0; item < itemCount; ++item) {
        NodeId node = home + static_cast<NodeId>(span * (item + 0.5) / itemCount);
        if (!files.empty()) node = std::max(node, files.back() + 1);
        while (node < tree.count() && !isWanted(node))
            ++node;
        if (node < tree.count()) files.push_back(node);
    }
    return files;
}

/// Puts an empty file at each path, so that the cleanup has something real to move.
void writeFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path).put('x');
    }
}

/// The resident memory that the process has now, and the most it has had since it was last reset.
std::int64_t residentBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field)) return std::stoll(line.substr(field.size() + 1)) * 1024;
    return 0;
}

/// Hands the heap's free pages back first, so that a cleanup can't hide what it takes in memory that the process
/// had already touched, then starts the peak again from what the process holds now.
void resetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// The bytes that the heap has handed out and not had back.
std::int64_t heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
}

/// What a copy of the tree with the paths marked takes beside the tree, the part of a cleanup's memory that grows
/// with the size of the disk. Counted on the heap, which may hand out again what the process already has.
void printMarkedCopy(const FileTree& tree, const std::vector<std::string>& paths) {
    const std::int64_t before = heapInUse();
    FileTree marked = tree.copy();
    for (const std::string& path : paths)
        marked.markRemoved(*marked.node(path));
    fmt::print("marked_copy_mb={:.1f}\n", static_cast<double>(heapInUse() - before) / 1e6);
}

const UiBench::Part cleanup("cleanup", [](UiBench& bench) {
    std::vector<Finding> findings;
    std::vector<std::string> paths;
    std::int64_t sizeBefore = 0;
    {
        // Held no longer, so that the window lets go of the old tree as it would anywhere else.
        const std::shared_ptr<const FileTree> tree = bench.model.result()->tree;
        for (const NodeId node : scatteredFiles(*tree)) {
            paths.push_back(tree->path(node));
            findings.push_back(Finding::make({.id = "file:" + paths.back(),
                                              .title = tree->name(node),
                                              .paths = {paths.back()},
                                              .bytes = tree->size(node),
                                              .tier = Tier::safe}));
        }
        sizeBefore = tree->size(FileTree::root);
        printMarkedCopy(*tree, paths);
    }
    writeFiles(paths);
    const auto hasEnded = [&] { return !bench.model.cleaning(); };

    // The whole cleanup: planning it, moving the items and recording them, and what follows.
    // From the window at rest, as the cleanup starts.
    std::int64_t resident = 0;
    bench.measureFrom("after_cleanup", hasEnded, [&] {
        resetPeakMemory();
        resident = residentBytes("VmRSS:");
        bench.model.cleanNow(findings, "Explore");
    });
    // The History's save belongs to the cleanup too, though the window needn't wait for it.
    bench.model.flushHistory();
    fmt::print("cleanup_peak_mb={:.1f}\n", static_cast<double>(residentBytes("VmHWM:") - resident) / 1e6);
    const CleanupSession& session = bench.model.history->at(0);
    fmt::print("cleaned={}\nfreed_bytes={}\n", session.succeededPaths().size(),
               sizeBefore - bench.model.result()->tree->size(FileTree::root));
    bench.model.finishedSession = std::nullopt;
    bench.driver.settle();

    const Uuid sessionID = session.id;
    bench.measureFrom("after_put_back", hasEnded, [&] { bench.model.restoreAll(sessionID); });
    bench.model.history.set({});
    for (const std::string& path : paths)
        std::filesystem::remove(path);
    // Nothing may let go of memory meanwhile.
    bench.model.flushHistory();
    bench.driver.settle();
});

} // namespace
