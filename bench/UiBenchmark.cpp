#include "bench/Benchmark.h"
#include "platform/base/Collections.h"
#include "platform/system/ProtectedPlaces.h"
#include "platform/system/Subprocess.h"

#include <fmt/format.h>

namespace {

bool run(const LaunchArguments& arguments) {
    std::vector<std::string> words{"ui"};
    appendAll(words, arguments.words);
    const Subprocess::Result result = Subprocess::run(ProtectedPlaces::ownProgram() + "-ui", words);
    fmt::print("{}", result.output);
    return result.status == 0;
}

const Benchmark benchmark("ui", "[--part NAME] [--nodes COUNT]", run);

} // namespace
