#pragma once

#include "core/findings/Finding.h"
#include "platform/ui/Menu.h"

class AppModel;

ui::MenuItem showInFinderItem(AppModel* model, const std::string& path);

/// Shown only for a path that the current scan holds.
ui::MenuItem openInExploreItem(AppModel* model, const std::string& path);

ui::MenuItem copyCommandItem(AppModel* model, const std::string& command);

/// "Show in Finder", "Quick Look", "Copy Path" and "Open in Explore"; nothing without paths.
/// All the paths are copied, one to a line; the other items act on the first.
std::vector<ui::MenuItem> pathMenu(AppModel* model, const std::vector<std::string>& paths);

/// The menu of the finding's paths, then "Copy Command" if it has one.
std::vector<ui::MenuItem> findingMenu(AppModel* model, const Finding& finding);
