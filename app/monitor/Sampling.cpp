#include "app/monitor/MemoryMonitor.h"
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
        scheduler_,
        [machine = services_.machine, inputs = groupingInputs(), replaced = std::exchange(replaced_, {})]() mutable {
            replaced.clear();
            MemoryReading reading = machine->read();
            Grouping grouping = group(reading, inputs);
            return std::pair(std::move(reading), std::move(grouping));
        },
        lifetime_.guard([this, number = ++sampleNumber_](std::pair<MemoryReading, Grouping> read) {
            if (number != sampleNumber_) return;
            samplingSince_.reset();
            applyWhenCurrent(std::move(read.first), std::move(read.second), number);
        }));
}

// The reading is grouped where it was read; should anything it was grouped on change meanwhile, it is grouped
// there again, so that it shows just what grouping it would on arrival, and the main thread only takes the result.
void MemoryMonitor::applyWhenCurrent(MemoryReading reading, Grouping grouping, std::int64_t number) {
    if (isCurrent(grouping)) return apply(std::move(reading), std::move(grouping));
    runInBackground(
        scheduler_,
        [reading = std::move(reading), inputs = groupingInputs()]() mutable {
            Grouping grouping = group(reading, inputs);
            return std::pair(std::move(reading), std::move(grouping));
        },
        lifetime_.guard([this, number](std::pair<MemoryReading, Grouping> regrouped) {
            // A sample started since then shows a newer reading.
            if (number == sampleNumber_)
                applyWhenCurrent(std::move(regrouped.first), std::move(regrouped.second), number);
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
        if (*list != items.peek()) {
            ++itemsRevision_;
            items = std::move(*list);
            adviseAgain();
        }
        itemsRefreshed_ = scheduler_.now();
    }
    itemsAnswered_ = answering;
    if (itemsAnswered_ < itemsRequested_) readItems();
}

void MemoryMonitor::apply(MemoryReading reading) {
    Grouping grouping = group(reading, groupingInputs());
    apply(std::move(reading), std::move(grouping));
}

MemoryMonitor::GroupingInputs MemoryMonitor::groupingInputs() const {
    return {jobsByPID.peek(), jobStamps_,     baselines_, limitBytes(),    applied_,
            items.peek(),     itemsRevision_, bootDate,   scheduler_.now()};
}

BackgroundAnalyzer::LimitBytes MemoryMonitor::limitBytes() const {
    BackgroundAnalyzer::LimitBytes bytes;
    for (const MemoryLimit& limit : limits.peek())
        bytes.try_emplace(limit.key, limit.bytes);
    return bytes;
}

bool MemoryMonitor::isCurrent(const Grouping& grouping) const {
    return grouping.applied == applied_ && grouping.limitBytes == limitBytes();
}

/// When launchd doesn't answer, a label is kept for the very same process only, never for a reused ID.
MemoryMonitor::Grouping MemoryMonitor::group(const MemoryReading& reading, const GroupingInputs& inputs) {
    Grouping grouping{.applied = inputs.applied, .limitBytes = inputs.limitBytes};
    JobLabels labels = reading.jobs.value_or(inputs.jobs);
    std::map<Pid, std::uint64_t> stamps;
    for (const ProcessMemory& process : reading.processes)
        if (labels.contains(process.pid)) stamps.try_emplace(process.pid, process.startStamp);
    if (reading.jobs) {
        grouping.jobStamps = std::move(stamps);
    } else {
        std::erase_if(labels, [&](const auto& job) {
            const std::uint64_t* before = lookUp(inputs.jobStamps, job.first);
            const std::uint64_t* now = lookUp(stamps, job.first);
            return !before || !now || *before != *now;
        });
    }
    grouping.jobs = std::move(labels);

    const Date now = reading.snapshot.date;
    grouping.consumers =
        MemoryConsumer::group(reading.processes, AppPresence::runningApps(reading.apps), inputs.baselines, now);
    for (const MemoryConsumer& consumer : grouping.consumers) {
        const auto* known = lookUp(inputs.baselines, consumer.id);
        grouping.baselines.try_emplace(consumer.id, known ? *known : MemoryConsumer::Baseline{consumer.footprint, now});
        grouping.instances.insert(instance(consumer));
    }

    grouping.presence = AppPresence::current(reading.windows, reading.apps);
    grouping.analysis = BackgroundAnalyzer::analyze(grouping.consumers, grouping.presence, grouping.jobs,
                                                    inputs.limitBytes, reading.windows, now);
    grouping.itemsRevision = inputs.itemsRevision;
    grouping.advice = MemoryAdvisor::advice(reading.snapshot, inputs.bootDate, grouping.consumers, inputs.items,
                                            grouping.analysis.background, inputs.now);
    return grouping;
}

void MemoryMonitor::apply(MemoryReading reading, Grouping grouping) {
    ++applied_;
    jobsByPID = std::move(grouping.jobs);
    if (grouping.jobStamps) jobStamps_ = std::move(*grouping.jobStamps);
    snapshot = reading.snapshot;
    addChartPoint(reading.snapshot);
    baselines_ = std::move(grouping.baselines);
    watch_.keepAskedToQuit(grouping.instances);
    replace(consumers, std::move(grouping.consumers));
    recordHistory(reading.snapshot);

    windows_ = std::move(reading.windows);
    presence_ = std::move(grouping.presence);
    // Should items have come in while the reading was grouped, the advice on them follows.
    const bool adviceHolds = grouping.itemsRevision == itemsRevision_;
    replace(apps, std::move(grouping.analysis.apps));
    replace(background, std::move(grouping.analysis.background));
    if (adviceHolds)
        publish(std::move(grouping.advice));
    else
        adviseAgain();
    enforceLimits();
    if (owner && services_.dockTile) services_.dockTile->update(reading.snapshot, owner->chosenDockDisplay());
    replaced_.push_back(std::make_shared<MemoryReading>(std::move(reading)));
}

template <class T>
void MemoryMonitor::replace(Observed<T>& observed, T value) {
    auto& kept = replaced_.emplace_back();
    if constexpr (std::equality_comparable<T>)
        if (value == observed.peek()) {
            kept = std::make_shared<T>(std::move(value));
            return;
        }
    kept = std::make_shared<T>(std::exchange(observed.edit(), std::move(value)));
}

void MemoryMonitor::addChartPoint(const MemorySnapshot& reading) {
    std::vector<Sample>& points = samples.edit();
    points.push_back(
        {reading.date, Format::inMemoryGB(reading.used()), Format::inMemoryGB(reading.swapUsed), reading.pressure});
    const auto isRecent = [&](const Sample& point) { return point.date >= reading.date - chartLength; };
    points.erase(points.begin(), std::ranges::find_if(points, isRecent));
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
    if (!snapshot.peek()) return;
    publish(BackgroundAnalyzer::analyze(consumers.peek(), presence_, jobsByPID.peek(), limitBytes(), windows_,
                                        snapshot.peek()->date));
}

void MemoryMonitor::publish(BackgroundAnalyzer::Analysis analysis) {
    apps = std::move(analysis.apps);
    background = std::move(analysis.background);
    publish(advise({*snapshot.peek(), bootDate, consumers.peek(), items.peek(), background.peek(), scheduler_.now()}));
}

void MemoryMonitor::publish(std::vector<MemoryAdvice> given) {
    ++adviceNumber_;
    advice = std::move(given);
}

std::vector<MemoryAdvice> MemoryMonitor::advise(const AdviceInputs& inputs) {
    return MemoryAdvisor::advice(inputs.snapshot, inputs.bootDate, inputs.consumers, inputs.items, inputs.background,
                                 inputs.now);
}

/// The programs don't depend on the items, so only the advice is given again, away from the main thread.
void MemoryMonitor::adviseAgain() {
    if (!snapshot.peek()) return;
    runInBackground(
        scheduler_,
        [inputs = AdviceInputs{*snapshot.peek(), bootDate, consumers.peek(), items.peek(), background.peek(),
                               scheduler_.now()}] { return advise(inputs); },
        lifetime_.guard([this, number = ++adviceNumber_](std::vector<MemoryAdvice> given) {
            if (number == adviceNumber_) publish(std::move(given));
        }));
}
