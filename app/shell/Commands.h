#pragma once

#include "app/model/AppearanceChoice.h"
#include "app/model/Screen.h"
#include "core/scan/ScanTarget.h"
#include "platform/ui/Menu.h"

class AppModel;

/// The menu bar, and what its commands share with the buttons that do the same.
namespace Commands {

/// Screens that belong together, in the sidebar and in the Go menu.
struct ScreenGroup {
    std::string title;
    std::vector<Screen> screens;
};
const std::vector<ScreenGroup>& screenGroups();

/// All but Memory and History have nothing to show without a scan.
bool needsScan(Screen screen);

std::string title(AppearanceChoice choice);
std::string symbol(const ScanTarget& target);

/// Asks for a folder, and scans it.
void scanFolder(AppModel* model);
/// Scans what is shown again; sample data is made afresh.
void rescan(AppModel* model);

std::vector<ui::MenuItem> menuBar(AppModel* model, ui::Action openSettings, ui::Action quit);

} // namespace Commands
