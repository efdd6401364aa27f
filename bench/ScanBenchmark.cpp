#include "bench/Benchmark.h"
#include "core/scan/DiskScanner.h"
#include "platform/base/Strings.h"

#include <fmt/core.h>

namespace {

bool scanOnce(const LaunchArguments& arguments) {
    if (arguments.words.empty() || arguments.words.front().starts_with("--")) return false;
    ScanOptions options;
    if (arguments.has("--workers")) {
        const auto workers = Strings::wholeNumber<int>(arguments.valueAfter("--workers").value_or(""));
        if (!workers) return false;
        options.workerCount = *workers;
    }

    DiskScanner scanner(ScanTarget::folder(arguments.words.front()), options);
    const DiskScanner::Outcome outcome = scanner.run();
    if (!outcome) {
        fmt::print(stderr, "{}\n", outcome.error().errorDescription());
        return false;
    }
    const FileTree& tree = **outcome;
    fmt::print("entries={}\nbytes={}\nseconds={:.4f}\n", tree.itemCount(FileTree::root), tree.size(FileTree::root),
               tree.scanDuration);
    return true;
}

const Benchmark benchmark("scan", "PATH [--workers N]", scanOnce);

} // namespace
