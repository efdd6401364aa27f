#pragma once

#include "app/model/AppModel.h"

/// What the Review Cleanup screen says before anything is moved.
namespace Review {

/// The sentence about the programs that use chosen files.
std::string inUseNotice(const std::vector<std::string>& names);
/// The button that asks them to quit.
std::string quitTitle(const std::vector<RunningApplication>& apps);

std::string emptyTrashWarning(AppModel::Restorable restorable);
std::string skippedNotice(std::size_t locations);

/// Names the chosen folders that still hold matches which were just removed.
std::string coveringMessage(const std::vector<CleanupItem>& folders);

/// The sentences on what chosen folders contain, each after a blank line.
std::string insideNote(std::int64_t warned, std::int64_t blocked);

bool emptiesTrash(const SharedItems& items);
/// Whether every item empties the Trash, so that nothing is moved and everything is deleted.
bool onlyEmptiesTrash(const SharedItems& items);

/// What bears on the question whether to go ahead.
struct Circumstances {
    bool isTest = false;
    AppModel::ContentsSummary contents;
    AppModel::Restorable restorable;
    std::vector<std::string> programNames;
    std::int64_t keptByOtherNames = 0; ///< What the items' sizes count but hard links outside them keep.
};

struct Confirmation {
    std::string title;
    std::string message;
    std::string button;
};
Confirmation confirmation(const SharedItems& items, const Circumstances& circumstances);

} // namespace Review
