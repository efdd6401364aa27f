#include "platform/system/RunningApps.h"

#include "platform/system/Subprocess.h"
#include "platform/system/SystemClock.h"
#include "platform/system/linux/SessionSurvey.h"

#include <algorithm>
#include <mutex>

namespace RunningApps {
namespace {

/// The last reading, for callers that ask about one process after another.
class RecentApps {
public:
    static RecentApps& shared() {
        // Never destroyed: a sample may still be running while the program exits.
        static auto& recent = *new RecentApps;
        return recent;
    }

    void remember(std::vector<RunningApplication> read) {
        const std::scoped_lock guard(lock_);
        apps_ = std::move(read);
        staleAt_ = SystemClock::continuous() + 1;
    }

    std::optional<std::vector<RunningApplication>> ifFresh() const {
        const std::scoped_lock guard(lock_);
        return SystemClock::continuous() < staleAt_ ? std::optional(apps_) : std::nullopt;
    }

private:
    mutable std::mutex lock_;
    std::vector<RunningApplication> apps_;
    Seconds staleAt_ = 0;
};

bool mayBeEnded(const RunningApplication& app, SessionSurvey& survey) {
    return !isTerminated(app) && !survey.isSessionPart(app.pid());
}

/// An app with a window that no list shows, and none that one does, can't be reached by a close request.
bool takesCloseRequests(Pid app, SessionSurvey& survey) {
    const DisplayState& displays = survey.displays();
    const auto isOfApp = [&](Pid pid) { return pid == app || survey.belongsToApp(pid, app); };
    return std::ranges::none_of(displays.unlistedClients, isOfApp) ||
           std::ranges::any_of(displays.windows, [&](const X11Window& window) { return isOfApp(window.info.owner); });
}

} // namespace

std::vector<RunningApplication> all() {
    const auto moment = SessionMoment::take(DisplayState::readListed);
    SessionSurvey& survey = moment->survey;
    std::vector<RunningApplication> apps;
    for (const Pid pid : moment->pids) {
        if (!survey.isApp(pid)) continue;
        const DesktopEntry& entry = *survey.entry(pid);
        apps.push_back({survey.identity(pid), entry.name, entry.id(), entry.path, ActivationPolicy::regular,
                        takesCloseRequests(pid, survey)});
    }
    RecentApps::shared().remember(apps);
    return apps;
}

std::optional<RunningApplication> find(Pid pid) {
    auto apps = RecentApps::shared().ifFresh();
    if (!apps) apps = all();
    const auto found = std::ranges::find(*apps, pid, &RunningApplication::pid);
    return found == apps->end() || isTerminated(*found) ? std::nullopt : std::optional(*found);
}

bool isTerminated(const RunningApplication& app) {
    return !Processes::isRunning(app.process);
}

bool terminate(const RunningApplication& app) {
    SessionSurvey survey(DisplayState::read());
    if (!mayBeEnded(app, survey)) return false;
    const auto isOfApp = [&](Pid pid) { return pid == app.pid() || survey.belongsToApp(pid, app.pid()); };

    std::vector<std::uint32_t> windows;
    for (const X11Window& window : survey.displays().windows) {
        if (isOfApp(window.info.owner)) windows.push_back(window.id);
    }
    if (!windows.empty()) {
        const auto display = X11Display::connect();
        return display && display->askToClose(windows);
    }
    // A signal gives an app no chance to ask about unsaved work, so it is only for one that surely shows none.
    const bool hasNoWindow =
        survey.displays().isComplete && std::ranges::none_of(survey.displays().unlistedClients, isOfApp);
    return hasNoWindow && Processes::send(Signal::terminate, app.process);
}

bool forceTerminate(const RunningApplication& app) {
    SessionSurvey survey(DisplayState::read());
    return mayBeEnded(app, survey) && Processes::send(Signal::kill, app.process);
}

std::expected<void, std::string> open(const std::string& bundlePath) {
    const auto entry = DesktopEntry::read(bundlePath);
    if (!entry) return std::unexpected("The app isn't installed any more.");
    const auto started = Subprocess::startDetached(entry->command.front(),
                                                   {entry->command.begin() + 1, entry->command.end()}, entry->folder);
    if (!started) return std::unexpected(started.error().text() + '.');
    return {};
}

bool isAppEntry(std::string_view path) {
    return path.ends_with(".desktop");
}

std::optional<std::string> iconName(const std::string& bundlePath) {
    const auto entry = isAppEntry(bundlePath) ? DesktopEntry::read(bundlePath) : std::nullopt;
    return entry && !entry->icon.empty() ? std::optional(entry->icon) : std::nullopt;
}

} // namespace RunningApps
