#include "app/screens/cleanup/UninstallPlan.h"

#include "app/model/AppModel.h"
#include "core/text/Describe.h"
#include "platform/base/Strings.h"
#include "platform/system/Wording.h"

#include <fmt/format.h>

namespace {

using Names = std::set<std::string>;

std::vector<OpenFiles::Program> programsAt(const OpenFiles::ProgramsByPath& programs, const std::string& path) {
    const auto* found = lookUp(programs, path);
    return found ? *found : std::vector<OpenFiles::Program>();
}

std::string backgroundNoteFor(const InstalledApp& app, const OpenFiles::ProgramsByPath& programs) {
    Names names;
    for (const OpenFiles::Program& program : programsAt(programs, app.path))
        if (program.appPath == app.path && !program.isApp) names.insert(program.name);
    if (names.empty()) return {};
    const bool isOne = names.size() == 1;
    return Wording::format(
        "{} running from inside the app, in the background. The app can still be moved to the Trash, "
        "as in Finder; what {} open stays until {}.",
        namesAre({names.begin(), names.end()}), isOne ? "it has" : "they have", isOne ? "it stops" : "they stop");
}

std::string inUseNoteFor(const Finding& finding, const OpenFiles::ProgramsByPath& programs,
                         const std::vector<RunningApplication>& openApps) {
    const auto alreadyNamed = mapped(openApps, &RunningApplication::pid);
    Names names;
    for (const std::string& path : finding.paths)
        for (const OpenFiles::Program& program : OpenFiles::blocking(programsAt(programs, path), path))
            if (!contains(alreadyNamed, program.pid)) names.insert(program.name);
    return names.empty() ? "" : namesAre({names.begin(), names.end()}) + " using it, so it will be skipped.";
}

SafetyVerdict firstObjection(AppModel& model, const Finding& finding) {
    for (const std::string& path : finding.paths)
        if (SafetyVerdict verdict = model.contentsVerdictNow(path); !verdict.isAllowed()) return verdict;
    return SafetyVerdict::allowed();
}

} // namespace

StringSet UninstallPlan::sharedData(const InstalledApp& app) {
    StringSet ids;
    for (const Finding& finding : app.data)
        if (!finding.sharedWith.empty()) ids.insert(finding.id);
    return ids;
}

UninstallPlan UninstallPlan::make(AppModel& model, const InstalledApp& app, const StringSet& excluded) {
    const std::vector<Finding> listed = app.uninstallFindings();
    std::vector<std::string> paths;
    for (const Finding& finding : listed)
        appendAll(paths, finding.paths);

    auto running = model.runningApps(std::vector{CleanupItem::from(listed.front(), Screens::title(Screen::apps))});
    std::erase_if(running, [](const RunningApplication& candidate) {
        return candidate.policy == ActivationPolicy::prohibited || RunningApps::isTerminated(candidate);
    });
    return make(model, app, excluded, std::move(running), model.programsUsingEach(paths));
}

UninstallPlan UninstallPlan::make(AppModel& model, const InstalledApp& app, const StringSet& excluded,
                                  std::vector<RunningApplication> openApps, const OpenFiles::ProgramsByPath& programs) {
    UninstallPlan plan{.openApps = std::move(openApps), .backgroundNote = backgroundNoteFor(app, programs)};
    for (const Finding& finding : app.uninstallFindings()) {
        const bool isTicked = !excluded.contains(finding.id);
        plan.entries.push_back({.finding = finding,
                                .shown = model.enriched(finding),
                                .isTicked = isTicked,
                                .contents = firstObjection(model, finding),
                                .inUseNote = isTicked ? inUseNoteFor(finding, programs, plan.openApps) : ""});
    }
    return plan;
}

std::vector<Finding> UninstallPlan::ticked() const {
    return mapped(filtered(entries, &Entry::isTicked), &Entry::finding);
}

std::vector<Finding> UninstallPlan::chosen() const {
    const auto isChosen = [](const Entry& entry) { return entry.isTicked && entry.shown.allowsSelection; };
    return mapped(filtered(entries, isChosen), &Entry::finding);
}
