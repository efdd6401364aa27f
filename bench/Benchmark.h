#pragma once

#include "platform/base/Date.h"
#include "platform/system/LaunchArguments.h"

#include <chrono>
#include <string_view>

/// One benchmark of `sorrelwick-bench NAME ...`; defining it at namespace scope adds it to the program.
/// It runs in a temporary home and prints `key=value` lines.
struct Benchmark {
    /// Gets the words after the name. Returns false when they make no sense, so that the usage is shown.
    using Run = bool (*)(const LaunchArguments& arguments);

    Benchmark(std::string_view name, std::string_view usage, Run run);

    std::string_view name;
    std::string_view usage;
    Run run;
};

/// How long the function takes.
template <class Function>
Seconds timed(Function&& function) {
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
