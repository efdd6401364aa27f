#include "app/monitor/MemoryMonitor.h"
#include "core/memory/BackgroundAnalyzer.h"
#include "core/text/Format.h"
#include "platform/base/Collections.h"

namespace {

/// A sample that has taken this long no longer holds up the next.
constexpr Seconds samplePatience = 30;
constexpr Seconds chartLength = Dates::hour;
constexpr std::size_t programsPerHistoryPoint = 3;
constexpr Seconds refreshDelay = 2;

Task<> runAfter(Scheduler& scheduler, Seconds delay, Job job) {
    co_await sleep(scheduler, delay);
    job();
}

} // namespace

void MemoryMonitor::sample(bool refreshItems) {
    if (refreshItems) ++itemsRequested_;
    if (itemsAnswered_ < itemsRequested_ || areItemsStale()) readItems();

    const Seconds now = scheduler_.uptime();
    if (samplingSince_ && now - *samplingSince_ < samplePatience) return;
    samplingSince_ = now;
    runInBackground(
        scheduler_, [machine = services_.machine] { return machine->read(); },
        lifetime_.guard([this, number = ++sampleNumber_](MemoryReading reading) {
            if (number != sampleNumber_) return;
            samplingSince_.reset();
            apply(std::move(reading));
        }));
}

void MemoryMonitor::refreshSoon() {
    tasks_.spawn(runAfter(scheduler_, refreshDelay, [this] { sample(true); }));
}

bool MemoryMonitor::areItemsStale() const {
    if (!itemsRefreshed_) return true;
    const Seconds age = scheduler_.now() - *itemsRefreshed_;
    return age < 0 || age > (isVisible.peek() ? 1 : 30) * Dates::minute;
}

void MemoryMonitor::readItems() {
    if (std::exchange(readingItems_, true)) return;
    runInBackground(
        scheduler_, [machine = services_.machine, previous = items.peek()] { return machine->items(previous); },
        lifetime_.guard([this, answering = itemsRequested_](auto list) { applyItems(std::move(list), answering); }));
}

void MemoryMonitor::applyItems(std::optional<std::vector<BackgroundItem>> list, std::int64_t answering) {
    readingItems_ = false;
    if (list) {
        items = std::move(*list);
        itemsRefreshed_ = scheduler_.now();
    }
    itemsAnswered_ = answering;
    analyze();
    if (itemsAnswered_ < itemsRequested_) readItems();
}

void MemoryMonitor::apply(MemoryReading reading) {
    associateJobs(reading);
    snapshot = reading.snapshot;
    addChartPoint(reading.snapshot);
    regroup(std::move(reading.processes), reading.apps, reading.snapshot.date);
    recordHistory(reading.snapshot);

    windows_ = std::move(reading.windows);
    presence_ = AppPresence::current(windows_, reading.apps);
    analyze();
    enforceLimits();
    if (owner && services_.dockTile) services_.dockTile->update(reading.snapshot, owner->chosenDockDisplay());
}

/// When launchd doesn't answer, a label is kept for the very same process only, never for a reused ID.
void MemoryMonitor::associateJobs(const MemoryReading& reading) {
    JobLabels labels = reading.jobs.value_or(jobsByPID.peek());
    std::map<Pid, std::uint64_t> stamps;
    for (const ProcessMemory& process : reading.processes)
        if (labels.contains(process.pid)) stamps.try_emplace(process.pid, process.startStamp);

    if (reading.jobs) {
        jobStamps_ = std::move(stamps);
    } else {
        std::erase_if(labels, [&](const auto& job) {
            const std::uint64_t* before = lookUp(jobStamps_, job.first);
            const std::uint64_t* now = lookUp(stamps, job.first);
            return !before || !now || *before != *now;
        });
    }
    jobsByPID = std::move(labels);
}

void MemoryMonitor::addChartPoint(const MemorySnapshot& reading) {
    std::vector<Sample>& points = samples.edit();
    points.push_back(
        {reading.date, Format::inMemoryGB(reading.used()), Format::inMemoryGB(reading.swapUsed), reading.pressure});
    const auto isRecent = [&](const Sample& point) { return point.date >= reading.date - chartLength; };
    points.erase(points.begin(), std::ranges::find_if(points, isRecent));
}

void MemoryMonitor::regroup(std::vector<ProcessMemory> processes, const std::vector<RunningApplication>& running,
                            Date now) {
    auto grouped = MemoryConsumer::group(std::move(processes), AppPresence::runningApps(running), baselines_, now);

    MemoryConsumer::Baselines present;
    std::set<std::string> instances;
    for (const MemoryConsumer& consumer : grouped) {
        const auto* known = lookUp(baselines_, consumer.id);
        present.try_emplace(consumer.id, known ? *known : MemoryConsumer::Baseline{consumer.footprint, now});
        instances.insert(instance(consumer));
    }
    baselines_ = std::move(present);
    watch_.keepAskedToQuit(instances);
    consumers = std::move(grouped);
}

void MemoryMonitor::recordHistory(const MemorySnapshot& reading) {
    std::vector<MemoryHistoryPoint::Top> top;
    for (const MemoryConsumer& consumer : consumers.peek()) {
        if (top.size() == programsPerHistoryPoint) break;
        top.push_back({consumer.name, consumer.footprint});
    }
    history.record(reading, std::move(top));
    ++historyRevision.edit();
}

void MemoryMonitor::analyze() {
    const auto& reading = snapshot.peek();
    if (!reading) return;

    BackgroundAnalyzer::LimitBytes limitBytes;
    for (const MemoryLimit& limit : limits.peek())
        limitBytes.try_emplace(limit.key, limit.bytes);
    auto analysis =
        BackgroundAnalyzer::analyze(consumers.peek(), presence_, jobsByPID.peek(), limitBytes, windows_, reading->date);
    apps = std::move(analysis.apps);
    background = std::move(analysis.background);
    advice =
        MemoryAdvisor::advice(*reading, bootDate, consumers.peek(), items.peek(), background.peek(), scheduler_.now());
}
