#include "core/scan/DiskScanner.h"

#include "core/scan/ScanContext.h"
#include "platform/base/Errno.h"
#include "platform/base/Strings.h"
#include "platform/system/Volumes.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::milliseconds progressInterval{100};

std::size_t capacityFor(std::optional<std::int64_t> estimate) {
    if (!estimate) return 100'000 + 16;
    const auto expected = static_cast<std::size_t>(*estimate);
    return std::min<std::size_t>(expected + expected / 10, 30'000'000) + 16;
}

void walk(ScanContext& context, int workerCount, const std::function<void()>& report) {
    std::vector<std::jthread> workers;
    for (int index = 0; index < std::max(workerCount, 1); ++index)
        workers.emplace_back([&context] { context.work(); });
    while (!context.queue.waitUntilOver(progressInterval))
        report();
}

} // namespace

int ScanOptions::defaultWorkerCount() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency() / 2), 4, 8);
}

std::string ScanError::errorDescription() const {
    if (isCancelled()) return "The scan was cancelled.";
    return "Couldn't read " + Strings::repairedUtf8(path) + ": " + Errno{code}.text() + ".";
}

DiskScanner::DiskScanner(ScanTarget target, std::string home, ScanOptions options, FolderSource source)
    : target_(std::move(target)), home_(std::move(home)), options_(std::move(options)), source_(std::move(source)) {}

DiskScanner::Outcome DiskScanner::run(const Progress& progress, std::stop_token stop) {
    const std::stop_callback passOn(stop, [this] { cancel(); });
    const auto cancelled = std::unexpected(ScanError{ScanError::Kind::cancelled});
    if (isCancelled()) return cancelled;

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] {
        return std::chrono::duration<Seconds>(std::chrono::steady_clock::now() - start).count();
    };
    const std::optional<std::int64_t> estimate = target_.estimatedItemCount();
    // Room that is never used costs nothing, while a tree that outgrows its room is copied whole, the workers waiting.
    const auto tree = std::make_shared<FileTree>(target_.path, target_.name, capacityFor(target_.mostItemCount()));
    tree->hasExactNames = Volumes::namesAreExact();

    ScanContext context(*tree, options_, source_, home_);
    const std::stop_callback stopWalk(cancellation_.get_token(), [&context] { context.queue.cancel(); });
    const auto report = [&] {
        if (!progress) return;
        ScanProgress snapshot = context.snapshot();
        snapshot.estimatedItems = estimate;
        snapshot.elapsed = elapsed();
        progress(snapshot);
    };

    walk(context, options_.workerCount, report);
    if (isCancelled()) return cancelled;
    if (context.rootError() != 0)
        return std::unexpected(ScanError{ScanError::Kind::cannotRead, target_.path, context.rootError()});

    context.joinPieces();
    context.attributeHardLinks();
    tree->finalizeTotals();
    tree->detectPackages();
    tree->scanDate = Dates::now();
    tree->scanDuration = elapsed();
    report();
    return tree;
}
