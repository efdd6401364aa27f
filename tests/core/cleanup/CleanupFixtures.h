#pragma once

#include "core/cleanup/HistoryStore.h"
#include "core/cleanup/Journaled.h"
#include "core/text/Home.h"
#include "platform/system/Files.h"
#include "platform/system/TrashFolder.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>

using Outcome = CleanupRecord::Outcome;
using Texts = std::vector<std::string>;

inline CleanupItem itemOf(Texts paths, CleanupAction action = CleanupAction::moveToTrash) {
    return {
        .id = paths.empty() ? "none" : paths.front(), .title = "Item", .paths = paths, .bytes = 7, .action = action};
}

inline SafetyVerdict anyContents(const std::string&) {
    return SafetyVerdict::allowed();
}

// A cleanup, a put-back and a deletion go the app's way: through the journals of the History in the test's home.

inline CleanupSession cleanUpNow(const std::vector<CleanupItem>& items, const Cleaner::Sizes& sizes = {},
                                 const Safety::ContentsCheck& contents = anyContents) {
    HistoryStore store(UserHome::ofThisProcess());
    return Journaled::cleanup(items, sizes, contents, Home::path(), store, CleanupSession{.date = Dates::now()})
        .session;
}

inline CleanupRecord trashOne(const std::string& path) {
    return cleanUpNow({itemOf({path})}).records.at(0);
}

inline CleanupRecord putBack(const CleanupRecord& record) {
    HistoryStore store(UserHome::ofThisProcess());
    return Journaled::putBack(record, Home::path(), store);
}

inline std::vector<CleanupRecord> deleteAll(std::vector<CleanupRecord> records,
                                            const Cleaner::Progress& progress = {}) {
    HistoryStore store(UserHome::ofThisProcess());
    return Journaled::deleteForGood(std::move(records), Home::path(), store, progress);
}

inline CleanupRecord deleteOne(const CleanupRecord& record) {
    return deleteAll({record}).at(0);
}

inline std::string trashFiles() {
    return TrashFolder::ofHome(TemporaryHome::path());
}

inline std::string trashInfo() {
    return trashFiles() + "/../info";
}

inline CleanupItem emptyingItem() {
    return itemOf({trashFiles()}, CleanupAction::emptyTrash);
}

/// Sorted; empty for a folder that isn't there.
inline Texts namesIn(const std::string& folder) {
    Texts names = Files::names(folder).value_or(Texts());
    std::ranges::sort(names);
    return names;
}
