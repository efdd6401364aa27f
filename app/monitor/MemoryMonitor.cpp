#include "app/monitor/MemoryMonitor.h"

#include "platform/base/Path.h"
#include "platform/desktop/LoginItem.h"
#include "platform/system/Wording.h"

#include <cmath>

namespace {

constexpr std::size_t mostNotices = 4;

/// Runs that only try the application out keep their history in their own folder.
std::string historyPath(const LaunchArguments& arguments) {
    for (const std::string_view flag : {"--selftest", "--snapshot"})
        if (const auto folder = arguments.valueAfter(flag)) return Path::append(*folder, MemoryHistory::fileName);
    return MemoryHistory::defaultPath();
}

/// The first instant after `from` that lies in the middle of an interval of the wall clock.
Date nextMiddle(Date from, Seconds interval) {
    return interval * (std::floor(from / interval - 0.5) + 1.5);
}

} // namespace

MemoryMonitor::MemoryMonitor(MonitorServices services)
    : history(historyPath(services.arguments), true, [&clock = services.scheduler] { return clock.continuousTime(); }),
      bootDate(services.machine->bootDate()), startedWatching(services.scheduler.now()), services_(std::move(services)),
      scheduler_(services_.scheduler), machine_(*services_.machine) {
    loadLimits();
}

void MemoryMonitor::start() {
    if (canNotify()) {
        services_.notifications->onClick(lifetime_.guard([this] {
            if (owner) owner->openMemoryScreen();
        }));
    }
    refreshNotificationSetting();
    sample(true);
    schedule();
}

void MemoryMonitor::setVisible(bool visible) {
    if (visible == isVisible.peek()) return;
    isVisible = visible;
    untracked([&] {
        schedule();
        if (visible) sample(true);
    });
}

void MemoryMonitor::setWindowOpen(bool open) {
    windowOpen_ = open;
    schedule();
}

void MemoryMonitor::applicationDidBecomeActive() {
    schedule();
    refreshNotificationSetting();
}

void MemoryMonitor::applicationWillTerminate() {
    history.save();
}

void MemoryMonitor::systemWillSleep() {
    history.save();
}

Seconds MemoryMonitor::interval() const {
    if (isVisible.peek()) return 2;
    if (!limits.peek().empty() || windowOpen_) return 10;
    return owner && owner->chosenDockDisplay() == DockMemoryDisplay::off ? 60 : 30;
}

void MemoryMonitor::schedule() {
    if (const Seconds wanted = interval(); wanted != std::exchange(timerInterval_, wanted)) armTimer(scheduler_.now());
}

/// Slow samples fall in the middle of their interval, so that jitter never leaves a minute of the history empty.
void MemoryMonitor::armTimer(Date from) {
    const Seconds delay = timerInterval_ < 30 ? timerInterval_ : nextMiddle(from, timerInterval_) - scheduler_.now();
    timer_ = scheduler_.after(delay, [this] {
        // A timer may fire a little early, which must not bring the same instant up again.
        armTimer(scheduler_.now() + timerInterval_ / 10);
        schedule();
        sample(false);
    });
}

bool MemoryMonitor::testMode() const {
    return !owner || owner->isInTestMode();
}

bool MemoryMonitor::isSelfTest() const {
    return (owner && owner->runsSelfTest()) || services_.arguments.has("--selftest");
}

void MemoryMonitor::logTest(std::string action, std::string detail, std::optional<std::string> problem) {
    if (owner) owner->logTest(std::move(action), std::move(detail), std::move(problem));
}

void MemoryMonitor::show(std::string text, std::optional<std::string> open, Uuid id) {
    std::vector<Notice>& list = notices.edit();
    auto notice = std::ranges::find(list, id, &Notice::id);
    if (notice == list.end()) notice = list.insert(list.begin(), {.id = id, .date = scheduler_.now()});
    notice->text = std::move(text);
    notice->openPath = std::move(open);
    if (list.size() > mostNotices) list.resize(mostNotices);
}

void MemoryMonitor::dismiss(const Notice& notice) {
    std::erase_if(notices.edit(), [id = notice.id](const Notice& shown) { return shown.id == id; });
}

bool MemoryMonitor::opensAtLogin() const {
    loginItemChanged_.track();
    return services_.loginItem && services_.loginItem->isEnabled();
}

void MemoryMonitor::setOpensAtLogin(bool opens) {
    loginItemChanged_.notify();
    if (testMode()) {
        logTest(opens ? "Open at login" : "Don't open at login",
                opens ? "SMAppService.mainApp.register()" : "SMAppService.mainApp.unregister()");
    } else if (services_.loginItem) {
        if (const auto changed = services_.loginItem->setEnabled(opens); !changed)
            owner->showError(Wording::local("macOS didn't allow it: ") + changed.error());
    }
}
