#include "app/model/AppModel.h"

#include "app/model/BusyPaths.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

namespace {

constexpr Seconds answerLifetime = 5;
constexpr Seconds quitPollInterval = 1;
/// Some programs let go of their files only after their app has gone.
constexpr Seconds lateReleaseDelay = 2;

} // namespace

std::vector<RunningApplication> AppModel::runningAppsForSelection() {
    return appsUsedBy([this](const RunningApplication& app) { return selectionUse_->isUsedBy(app); });
}

std::vector<RunningApplication> AppModel::runningApps(const SharedItems& items) {
    if (isSample()) return {};
    return appsUsedBy(std::bind_front(&AppUse::isUsedBy, AppUse::of(items, ownership_())));
}

std::vector<RunningApplication> AppModel::appsUsedBy(const std::function<bool(const RunningApplication&)>& isUsed) {
    programsChanged();
    if (isSample()) return {};
    const Seconds now = scheduler().continuousTime();
    if (!recentApps_ || now - recentApps_->at >= answerLifetime) recentApps_ = {now, RunningApps::all()};

    auto apps = filtered(recentApps_->answer, isUsed);
    for (const RunningApplication& app : apps)
        watchForQuit(app);
    return apps;
}

void AppModel::checkProgramsUsingSelection(bool again) {
    const std::shared_ptr<const SharedItems> items = sharedSelectionState();
    if (std::exchange(programsCheckedFor_, items) == items && !again) return;
    const int run = ++programsRun_;
    if (isSample() || items->empty()) {
        programsUsingSelection.set({});
        return;
    }
    runInBackground(
        scheduler(), [items] { return OpenFiles::programs(BusyPaths::pathsToMove(*items)); },
        lifetime_.guard([this, run](OpenFiles::ProgramsByPath programs) {
            if (run != programsRun_) return;
            watchForQuit(programs);
            programsUsingSelection = std::move(programs);
        }));
}

OpenFiles::ProgramsByPath AppModel::programsUsingEach(const std::vector<std::string>& paths) {
    programsChanged();
    if (isSample() || paths.empty()) return {};
    const Seconds now = scheduler().continuousTime();
    std::erase_if(recentPrograms_, [&](const auto& entry) { return now - entry.second.at >= answerLifetime; });

    const auto [entry, isNew] = recentPrograms_.try_emplace(paths);
    if (isNew) {
        entry->second = {now, OpenFiles::programs(paths)};
        watchForQuit(entry->second.answer);
    }
    return entry->second.answer;
}

std::vector<OpenFiles::Program> AppModel::programsUsing(const std::vector<std::string>& paths) {
    std::set<OpenFiles::Program> distinct;
    for (const auto& [path, programs] : programsUsingEach(paths))
        distinct.insert(programs.begin(), programs.end());
    std::vector programs(distinct.begin(), distinct.end());
    std::ranges::stable_sort(programs, {}, &OpenFiles::Program::name);
    return programs;
}

void AppModel::quit(const std::vector<RunningApplication>& apps) {
    for (const RunningApplication& app : apps) {
        if (testMode()) {
            logTest("Quit " + (app.name.empty() ? "app" : app.name),
                    Wording::format("Asks the app to quit, like ⌘Q (process {})", app.pid()), std::nullopt);
        } else {
            RunningApps::terminate(app);
            watchForQuit(app);
        }
    }
}

// The system doesn't announce that an app has quit, so the apps that the user was told about are watched.

void AppModel::watchForQuit(const OpenFiles::ProgramsByPath& holders) {
    std::set<Pid> pids;
    for (const auto& [path, programs] : holders)
        for (const OpenFiles::Program& program : programs)
            pids.insert(program.pid);
    for (const Pid pid : pids)
        if (const auto app = RunningApps::find(pid)) watchForQuit(*app);
}

void AppModel::watchForQuit(const RunningApplication& app) {
    if (contains(watchedApps_, app)) return;
    watchedApps_.push_back(app);
    if (watchedApps_.size() == 1) pollWatchedApps();
}

void AppModel::pollWatchedApps() {
    quitPoll_ = scheduler().after(quitPollInterval, [this] {
        if (std::erase_if(watchedApps_, RunningApps::isTerminated) > 0) appQuit();
        if (!watchedApps_.empty()) pollWatchedApps();
    });
}

void AppModel::appQuit() {
    refreshPrograms();
    programsRefresh_ = scheduler().after(lateReleaseDelay, [this] { refreshPrograms(); });
}

void AppModel::refreshPrograms() {
    recentPrograms_.clear();
    recentApps_.reset();
    ++programsChanged.edit();
    checkProgramsUsingSelection(/*again=*/true);
}
