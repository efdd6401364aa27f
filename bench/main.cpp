#include "bench/Benchmark.h"
#include "tests/support/ScratchHome.h"

#include <map>

#include <fmt/format.h>

namespace {

std::map<std::string_view, const Benchmark*>& benchmarks() {
    static std::map<std::string_view, const Benchmark*> all;
    return all;
}

} // namespace

Benchmark::Benchmark(std::string_view name, std::string_view usage, Run run) : name(name), usage(usage), run(run) {
    benchmarks().emplace(name, this);
}

int main(int argumentCount, char** arguments) {
    if (argumentCount > 1 && benchmarks().contains(arguments[1])) {
        const ScratchHome home;
        if (benchmarks().at(arguments[1])->run({{arguments + 2, arguments + argumentCount}})) return 0;
    }
    for (const auto& [name, benchmark] : benchmarks())
        fmt::print(stderr, "usage: sorrelwick-bench {} {}\n", name, benchmark->usage);
    return 2;
}
