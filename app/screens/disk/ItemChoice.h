#pragma once

#include "core/findings/Finding.h"
#include "platform/ui/View.h"

class AppModel;
class CleanupSelection;

/// How a single file or folder of a list stands with the cleanup. The findings here have one path each.
struct ItemChoice {
    bool isChosen = false; ///< By itself, or with a folder above it.
    bool canChange = false;
    std::string help;

    static ItemChoice of(const Finding& finding, const CleanupSelection& selection);
    /// The same without its help, which would cost a text for every item of a long list.
    static ItemChoice standing(const Finding& finding, const CleanupSelection& selection);

    bool operator==(const ItemChoice&) const = default;
};

/// Puts the items into the cleanup or, when all that can be are in it already, takes them out.
void toggleItems(AppModel* model, std::vector<Finding> findings, const std::string& source);

ui::View ItemCheckBox(AppModel* model, ui::Live<Finding> finding, const std::string& source);

/// The finding's note, if it has one: a warning, or beside a lock why it can't be ticked.
ui::View ItemNote(const Finding& finding);
