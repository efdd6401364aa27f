#pragma once

#include "core/cleanup/Cleaner.h"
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

inline CleanupRecord trashOne(const std::string& path) {
    return Cleaner::run({itemOf({path})}, {}, anyContents).records.at(0);
}

inline CleanupRecord deleteOne(const CleanupRecord& record) {
    return Cleaner::deleteFromTrash({record}).at(0);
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
