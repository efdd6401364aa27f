// The overview of a home that holds many folders of app data, in ~/.var/app as Flatpak keeps them and the same
// folders elsewhere in the home. Each case runs in a child of its own, so that its peak memory is its own.

#include "app/model/ScanResult.h"
#include "bench/Benchmark.h"
#include "core/scan/DiskScanner.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"

#include <filesystem>
#include <fstream>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

namespace {

struct Figures {
    double seconds = 0;
    std::size_t findings = 0;
    long peakKilobytes = 0;
};

/// `count` folders of an app each, holding a file, under `parent` in the home.
void makeFolders(const std::string& parent, int count) {
    for (int index = 0; index < count; ++index) {
        const std::string app = Path::append(Home::path(), fmt::format("{}/org.example.App{:06}", parent, index));
        // Written without syncing, which would take far longer than the overview.
        std::filesystem::create_directories(app);
        std::ofstream(app + "/state") << std::string(5000, 's');
    }
}

/// Scans and analyses the home as the overview does, in a child, and tells what it took.
Figures overview(const std::string& parent, int count) {
    auto* shared = static_cast<Figures*>(
        mmap(nullptr, sizeof(Figures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    const pid_t child = fork();
    if (child == 0) {
        makeFolders(parent, count);
        ScanResult result;
        shared->seconds = timed([&] {
            const std::string home = Home::path();
            const auto tree = DiskScanner(ScanTarget::home(home), home).run([](const auto&) {});
            result = ScanResult::analyze(tree.value(), ScanTarget::home(home), 90);
        });
        shared->findings = result.apps.leftovers.findings().size() + result.junk.findings().size();
        _exit(0);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    Figures figures = *shared;
    figures.peakKilobytes = usage.ru_maxrss;
    munmap(shared, sizeof(Figures));
    std::filesystem::remove_all(Path::append(Home::path(), parent.substr(0, parent.find('/'))));
    return figures;
}

bool run(const LaunchArguments& arguments) {
    const auto count =
        arguments.words.size() == 1 ? Strings::wholeNumber<int>(arguments.words[0]) : std::optional<int>(20'000);
    if (!count) return false;
    const Figures elsewhere = overview("Kept/app data", *count);
    const Figures appData = overview(".var/app", *count);
    for (const auto& [name, figures] : {std::pair{"elsewhere", elsewhere}, std::pair{"var_app", appData}})
        fmt::print("{}_seconds={:.3f}\n{}_peak_mb={:.1f}\n{}_findings={}\n", name, figures.seconds, name,
                   figures.peakKilobytes / 1024.0, name, figures.findings);
    fmt::print("folders={}\ntime_ratio={:.2f}\nmemory_ratio={:.2f}\n", *count, appData.seconds / elsewhere.seconds,
               static_cast<double>(appData.peakKilobytes) / static_cast<double>(elsewhere.peakKilobytes));
    return true;
}

const Benchmark benchmark("app-data", "[FOLDERS]", run);

} // namespace
