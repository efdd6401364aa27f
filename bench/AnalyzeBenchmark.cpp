#include "app/model/ScanResult.h"
#include "bench/Benchmark.h"
#include "bench/DeveloperDisk.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

namespace {

bool run(const LaunchArguments& arguments) {
    const auto nodes =
        arguments.words.size() == 1 ? Strings::wholeNumber<std::uint32_t>(arguments.words[0]) : std::nullopt;
    if (!nodes) return false;
    const auto tree = makeDeveloperDisk(*nodes);
    const ScanTarget target = ScanTarget::startupDisk();

    ScanResult result;
    const Seconds seconds = timed([&] { result = ScanResult::analyze(tree, target, 90); });
    const std::size_t findings = result.developer.findings().size() + result.junk.findings().size() +
                                 result.apps.leftovers.findings().size() + result.largeFiles.size();
    fmt::print("nodes={}\nfindings={}\nseconds={:.4f}\n", tree->count(), findings, seconds);
    return true;
}

const Benchmark benchmark("analyze", "NODES", run);

} // namespace
