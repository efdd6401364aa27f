#include "app/model/AppModel.h"

#include "core/text/Format.h"
#include "core/text/Home.h"
#include "platform/system/Files.h"

#include <fmt/format.h>

namespace {

bool isMovable(const BackgroundItem& item) {
    return item.scope == BackgroundItem::Scope::userAgent && !Safety::verdict(item.plistPath, Home::path()).isBlocked();
}

Finding findingFor(const BackgroundItem& item) {
    return Finding::make({
        .id = "background:" + item.plistPath,
        .title = "Background item " + item.label,
        .subtitle = Format::path(item.plistPath),
        .paths = {item.plistPath},
        .bytes = Cleaner::allocatedSize(item.plistPath),
        .explanation = "A launch agent.",
        .iconPath = item.plistPath,
    });
}

/// The items whose files the session moved, or as a dry run would have moved.
std::vector<BackgroundItem> movedBy(const CleanupSession& session, const std::vector<BackgroundItem>& items) {
    const auto moved = session.isTest ? CleanupRecord::Outcome::simulated : CleanupRecord::Outcome::trashed;
    return filtered(items, [&](const BackgroundItem& item) {
        return std::ranges::any_of(session.records, [&](const CleanupRecord& record) {
            return record.outcome == moved && record.originalPath == item.plistPath;
        });
    });
}

} // namespace

void AppModel::removeBackgroundItems(const std::vector<BackgroundItem>& items) {
    if (cleaning()) {
        errorMessage = "Another cleanup is still running. Try again when it's done.";
        return;
    }
    const std::vector<BackgroundItem> movable = filtered(items, isMovable);
    const auto stopJobs = [this, movable](const CleanupSession& session) {
        if (!session.isTest) return tasks_.spawn(stopRemovedItems(movedBy(session, movable)));
        for (const BackgroundItem& item : movedBy(session, movable))
            logTest("Stop " + item.label, fmt::format("launchctl bootout gui/{}/{}", Files::currentUser(), item.label),
                    std::nullopt);
    };
    cleanNow(mapped(movable, findingFor), Screens::title(Screen::memory), /*realFiles=*/true, stopJobs);
}

Task<> AppModel::stopRemovedItems(std::vector<BackgroundItem> items) {
    auto stopping = BackgroundItems::stopInBackground(scheduler(), std::move(items), memory.launchctlRunner());
    const BackgroundItems::Stopped outcomes = co_await stopping;
    for (const auto& [item, outcome] : outcomes)
        if (outcome.failure)
            memory.show(fmt::format("{} wasn't stopped: {}. Its file is in the Trash, so it won't start again at your "
                                    "next login.",
                                    item.label, *outcome.failure));
    memory.sample(/*refreshItems=*/true);
}
