#pragma once

#include "platform/ui/Live.h"

#include <optional>
#include <vector>

namespace ui {

/// One line of a menu. An item without a title is a divider; dividers at the ends or in a run are dropped.
struct MenuItem {
    std::string title;
    Action action;
    bool shown = true;
    bool enabled = true;
    std::optional<bool> checked;
    std::string symbol;
    std::string help;
    std::string shortcut;        ///< Such as "Ctrl+N"; works in the menu bar.
    bool worksInDialogs = false; ///< Whether the menu bar offers it while a sheet or dialog is open.
    std::vector<MenuItem> items; ///< A submenu.
};

inline const MenuItem menuDivider{};

/// Asked for the items when the menu opens. An open menu keeps them, whatever happens to the view that opened it.
using MenuItems = std::function<std::vector<MenuItem>()>;

} // namespace ui
