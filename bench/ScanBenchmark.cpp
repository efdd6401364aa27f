// Scans a folder beside the least work that could count the same entries, and makes the trees to scan.

#include "bench/Benchmark.h"
#include "core/scan/DiskScanner.h"
#include "core/text/Home.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

namespace {

constexpr int deepest = 4000;

std::optional<int> number(const LaunchArguments& arguments, std::string_view option, int fallback) {
    if (!arguments.has(option)) return fallback;
    return Strings::wholeNumber<int>(arguments.valueAfter(option).value_or(""));
}

// The bare loop: one shared stack of folders, each opened relative to its parent, listed with getdents64, and every
// entry looked at with statx relative to the folder. It keeps only counts.

struct BareFolder {
    std::shared_ptr<FileDescriptor> parent;
    std::string name;
    int depth = 0;
};

struct BareCounts {
    std::int64_t entries = 0;
    std::int64_t bytes = 0;
};

class BareWalk {
public:
    BareWalk(const std::string& root, int workers) {
        auto folder = std::make_shared<FileDescriptor>(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct statx status;
        if (::statx(folder->get(), "", AT_EMPTY_PATH, STATX_BASIC_STATS, &status) == 0)
            device_ = {status.stx_dev_major, status.stx_dev_minor};
        stack_.push_back({std::move(folder), ".", 0});
        pending_ = 1;
        std::vector<std::jthread> threads;
        for (int index = 0; index < std::max(workers, 1); ++index)
            threads.emplace_back([this] { work(); });
    }

    BareCounts counts() const { return {entries_, bytes_}; }

private:
    std::optional<BareFolder> pop() {
        std::unique_lock guard(lock_);
        arrived_.wait(guard, [this] { return pending_ == 0 || !stack_.empty(); });
        if (stack_.empty()) return std::nullopt;
        BareFolder folder = std::move(stack_.back());
        stack_.pop_back();
        return folder;
    }

    void finish(std::vector<BareFolder>& found) {
        std::unique_lock guard(lock_);
        std::ranges::move(found, std::back_inserter(stack_));
        pending_ += found.size();
        --pending_;
        const bool wake = pending_ == 0 || found.size() > 1;
        guard.unlock();
        if (wake) arrived_.notify_all();
        found.clear();
    }

    void work() {
        alignas(8) static thread_local char buffer[64 * 1024];
        std::vector<BareFolder> found;
        BareCounts mine;
        while (std::optional<BareFolder> next = pop()) {
            auto folder = std::make_shared<FileDescriptor>(
                ::openat(next->parent->get(), next->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            next->parent.reset();
            for (long filled;
                 *folder && (filled = ::syscall(SYS_getdents64, folder->get(), buffer, sizeof buffer)) > 0;) {
                for (long offset = 0; offset < filled;) {
                    const auto* record = reinterpret_cast<const struct dirent64*>(buffer + offset);
                    offset += record->d_reclen;
                    const char* name = record->d_name;
                    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
                    struct statx status;
                    if (::statx(folder->get(), name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                                STATX_TYPE | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_BLOCKS | STATX_MTIME,
                                &status) != 0)
                        continue;
                    ++mine.entries;
                    const bool isFolder = S_ISDIR(status.stx_mode);
                    if (!isFolder) mine.bytes += static_cast<std::int64_t>(status.stx_blocks * 512);
                    const bool sameDisk = std::pair(status.stx_dev_major, status.stx_dev_minor) == device_ &&
                                          !(status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
                    if (isFolder && sameDisk && next->depth < deepest) found.push_back({folder, name, next->depth + 1});
                }
            }
            finish(found);
        }
        entries_ += mine.entries;
        bytes_ += mine.bytes;
    }

    std::pair<std::uint32_t, std::uint32_t> device_;
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<BareFolder> stack_;
    std::size_t pending_ = 0;
    std::atomic<std::int64_t> entries_ = 0;
    std::atomic<std::int64_t> bytes_ = 0;
};

/// The most memory the process has held since the last reset, which this starts.
std::int64_t peakBytes(bool reset) {
    std::ifstream status("/proc/self/status");
    std::int64_t kilobytes = 0;
    for (std::string line; std::getline(status, line);) {
        const std::string_view value = line;
        if (value.starts_with("VmHWM:") && value.ends_with(" kB"))
            kilobytes =
                Strings::wholeNumber<std::int64_t>(Strings::trimmed(value.substr(6, value.size() - 9))).value_or(0);
    }
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    return kilobytes * 1024;
}

/// The system's load over the last minute, which tells how far the figures of one run can be trusted.
std::string loadAverage() {
    std::ifstream figures("/proc/loadavg");
    std::string lastMinute;
    figures >> lastMinute;
    return lastMinute;
}

/// How long `du -s` takes over the folder, start and end of the program included.
Seconds duSeconds(const std::string& path) {
    return timed([&] {
        const char* words[] = {"du", "-s", path.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        if (posix_spawnp(&child, "du", &actions, nullptr, const_cast<char**>(words), environ) == 0)
            ::waitpid(child, nullptr, 0);
        posix_spawn_file_actions_destroy(&actions);
    });
}

Seconds median(std::vector<Seconds> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

bool scan(const LaunchArguments& arguments) {
    if (arguments.words.empty() || arguments.words.front().starts_with("--")) return false;
    const std::optional<int> workers = number(arguments, "--workers", ScanOptions::defaultWorkerCount());
    const std::optional<int> rounds = number(arguments, "--rounds", 3);
    if (!workers || !rounds || *rounds < 1) return false;
    const std::string path = arguments.words.front();
    const ScanOptions options{.workerCount = *workers};
    const auto scanOnce = [&](const std::string& folder) {
        return DiskScanner(ScanTarget::folder(folder), Home::path(), options).run();
    };

    const std::string loadBefore = loadAverage();
    // Caches are warmed first, and an empty scan tells what a scan costs before it holds anything.
    BareWalk(path, *workers);
    const std::string empty = Home::path() + "/empty";
    Files::makeFolders(empty).value();
    peakBytes(true);
    scanOnce(empty).value();
    const std::int64_t emptyPeak = peakBytes(true);

    std::vector<Seconds> scanTimes, bareTimes, duTimes;
    std::int64_t entries = 0, bytes = 0, peak = 0;
    BareCounts bare;
    for (int round = 0; round < *rounds; ++round) {
        DiskScanner::Outcome outcome;
        scanTimes.push_back(timed([&] { outcome = scanOnce(path); }));
        if (!outcome) {
            fmt::print(stderr, "{}\n", outcome.error().errorDescription());
            return false;
        }
        entries = (*outcome)->itemCount(FileTree::root);
        bytes = (*outcome)->size(FileTree::root);
        outcome = {};
        if (round == 0) peak = peakBytes(false);
        bareTimes.push_back(timed([&] { bare = BareWalk(path, *workers).counts(); }));
        if (arguments.has("--du")) duTimes.push_back(duSeconds(path));
    }
    const Seconds seconds = median(scanTimes), bareSeconds = median(bareTimes);
    fmt::print("entries={}\nbytes={}\nseconds={:.4f}\n", entries, bytes, seconds);
    fmt::print("bare_entries={}\nbare_bytes={}\nbare_seconds={:.4f}\nratio={:.3f}\n", bare.entries, bare.bytes,
               bareSeconds, seconds / bareSeconds);
    fmt::print("bytes_per_entry={:.1f}\n", static_cast<double>(peak - emptyPeak) / std::max<std::int64_t>(entries, 1));
    fmt::print("load_average={} to {}\n", loadBefore, loadAverage());
    if (!duTimes.empty())
        fmt::print("du_seconds={:.4f}\nratio_to_du={:.3f}\n", median(duTimes), seconds / median(duTimes));
    return true;
}

const Benchmark scanning("scan", "PATH [--workers N] [--rounds N] [--du]", scan);

// The trees to scan.

void makeFile(int folder, const std::string& name, std::mt19937_64& random) {
    const FileDescriptor file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!file) return;
    // Mostly small, now and then large: sizes spread evenly over their number of digits. One file in eight holds
    // bytes on disk; the rest are sparse, which costs the scan the same and the disk nothing.
    const auto size = static_cast<off_t>(std::pow(10.0, std::uniform_real_distribution(0.0, 7.0)(random)));
    if (random() % 8 == 0) {
        const std::string bytes(std::min<off_t>(size, 6000), 'x');
        if (::write(file.get(), bytes.data(), bytes.size()) < 0) return;
    }
    if (::ftruncate(file.get(), size) != 0) return;
}

FileDescriptor makeFolder(int parent, const std::string& name) {
    ::mkdirat(parent, name.c_str(), 0755);
    return FileDescriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

/// A project as a package manager leaves it: sources, and packages with folders up to seven levels below the root,
/// whose files lie eight levels below it.
class ProjectMaker {
public:
    explicit ProjectMaker(int seed) : random_(seed) {}

    std::int64_t made = 0;

    void makeProject(int root, int number) {
        const FileDescriptor project = folder(root, fmt::format("project-{:04}", number));
        for (const char* name : {"package.json", "README.md", "tsconfig.json"})
            file(project.get(), name);
        const FileDescriptor sources = folder(project.get(), "src");
        for (int module = 0; module < 12; ++module) {
            const FileDescriptor inside = folder(sources.get(), fmt::format("module{}", module));
            for (int part = 0; part < 8; ++part)
                file(inside.get(), fmt::format("part{}.ts", part));
        }
        const FileDescriptor packages = folder(project.get(), "node_modules");
        for (int package = 0; package < 40; ++package) {
            const FileDescriptor top = folder(packages.get(), fmt::format("package-{}", package));
            file(top.get(), "package.json");
            FileDescriptor level = folder(top.get(), "dist");
            for (const char* below : {"esm", "internal", "utils"}) {
                const int files = static_cast<int>(random_() % 6);
                for (int index = 0; index < files; ++index)
                    file(level.get(), fmt::format("file{}.js", index));
                level = folder(level.get(), below);
            }
            for (int index = 0; index < 4; ++index)
                file(level.get(), fmt::format("index{}.js", index));
        }
    }

    FileDescriptor folder(int parent, const std::string& name) {
        ++made;
        return makeFolder(parent, name);
    }

    void file(int parent, const std::string& name) {
        ++made;
        makeFile(parent, name, random_);
    }

private:
    std::mt19937_64 random_;
};

bool makeTree(const LaunchArguments& arguments) {
    if (arguments.words.size() < 2) return false;
    const std::string& kind = arguments.words[0];
    const std::string& path = arguments.words[1];
    Files::makeFolders(path).value();
    const FileDescriptor root(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (kind == "chain") {
        const std::optional<int> levels = number(arguments, "--entries", deepest);
        if (!levels) return false;
        FileDescriptor folder = makeFolder(root.get(), "d");
        for (int level = 1; level < *levels; ++level)
            folder = makeFolder(folder.get(), "d");
        fmt::print("entries={}\n", *levels);
        return true;
    }
    if (kind == "flat") {
        const std::optional<int> files = number(arguments, "--entries", 1'000'000);
        if (!files) return false;
        std::mt19937_64 random(1);
        for (int file = 0; file < *files; ++file)
            makeFile(root.get(), std::to_string(file), random);
        fmt::print("entries={}\n", *files);
        return true;
    }
    if (kind != "projects") return false;

    const std::optional<int> wanted = number(arguments, "--entries", 3'000'000);
    if (!wanted) return false;
    std::atomic<int> nextProject = 0;
    std::atomic<std::int64_t> made = 0;
    std::vector<std::jthread> makers;
    for (int maker = 0; maker < 4; ++maker)
        makers.emplace_back([&, maker] {
            ProjectMaker projects(maker);
            while (made < *wanted) {
                projects.made = 0;
                projects.makeProject(root.get(), nextProject++);
                made += projects.made;
            }
        });
    makers.clear();
    fmt::print("entries={}\n", made.load());
    return true;
}

const Benchmark trees("scan-tree", "projects|chain|flat PATH [--entries N]", makeTree);

} // namespace
