#include "bench/Benchmark.h"
#include "core/memory/BackgroundAnalyzer.h"
#include "core/memory/MemoryAdvice.h"
#include "core/processes/BackgroundItems.h"
#include "core/processes/MemoryStats.h"
#include "core/processes/ProcessList.h"
#include "platform/base/Strings.h"
#include "platform/system/SystemMoment.h"

#include <algorithm>
#include <fmt/core.h>
#include <limits>

namespace {

constexpr int rounds = 15;

/// Programs that do nothing, ended with this object or, failing that, by themselves.
class IdleChildren {
public:
    explicit IdleChildren(int count) {
        const auto script = R"(i=0; while [ $i -lt "$0" ]; do sleep 300 >/dev/null 2>&1 & echo $!; i=$((i + 1)); done)";
        const std::string pids = Subprocess::run("/bin/sh", {"-c", script, std::to_string(count)}).output;
        for (const std::string_view pid : Strings::lines(pids))
            if (const auto child = Processes::find(Strings::wholeNumber<Pid>(pid).value_or(0)))
                children_.push_back(child->identity);
    }

    ~IdleChildren() {
        // The last of them may still have been the shell when it was first looked at.
        for (const ProcessIdentity& child : children_)
            if (const auto now = Processes::find(child.pid); now && now->identity.startStamp == child.startStamp)
                Processes::send(Signal::kill, now->identity);
    }

private:
    std::vector<ProcessIdentity> children_;
};

/// Everything the memory monitor does for one sample. Returns the number of processes.
std::size_t takeSample() {
    const SystemMoment moment;
    const MemorySnapshot snapshot = MemoryStats::current();
    const auto processes = ProcessList::current();
    const auto jobs = LaunchJobs::runningUserJobsIfAvailable(LaunchJobs::queryTimeout).value_or(JobLabels());
    const auto consumers = MemoryConsumer::group(processes, AppPresence::runningApps(), {}, snapshot.date);
    const auto windows = WindowList::inUseNow();
    const auto analysis =
        BackgroundAnalyzer::analyze(consumers, AppPresence::current(windows), jobs, {}, windows, snapshot.date);
    MemoryAdvisor::advice(snapshot, MemoryStats::bootDate(), consumers, {}, analysis.background, snapshot.date);
    return processes.size();
}

bool sample(const LaunchArguments& arguments) {
    const auto count = arguments.words.size() == 1 ? Strings::wholeNumber<int>(arguments.words.front()) : std::nullopt;
    const auto ps = Subprocess::find("ps");
    if (!count || *count < 0 || !ps) return false;

    const IdleChildren children(*count);
    std::size_t processes = 0;
    // The two take turns and the best round of each counts, so that other work on the machine favours neither.
    Seconds seconds = std::numeric_limits<Seconds>::infinity();
    Seconds psSeconds = seconds;
    for (int round = 0; round < rounds; ++round) {
        seconds = std::min(seconds, timed([&] { processes = takeSample(); }));
        psSeconds = std::min(psSeconds, timed([&] { Subprocess::run(*ps, {"-eo", "pid,rss,args"}); }));
    }
    fmt::print("processes={}\nseconds={:.4f}\nps_seconds={:.4f}\n", processes, seconds, psSeconds);
    return true;
}

const Benchmark benchmark("sample", "N", sample);

} // namespace
