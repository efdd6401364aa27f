#pragma once

#include "platform/ui/Menu.h"

class QMenu;
class QString;

namespace ui {

/// A title as a menu must be given it to show it unchanged.
QString menuTitle(const std::string& title);

/// A tooltip as Qt must be given it to show it unchanged, wrapped where it is long.
QString tooltipText(const std::string& text);

/// Replaces the menu's lines. While `dialogIsOpen`, only those that work in dialogs are enabled.
void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, bool dialogIsOpen = false);

} // namespace ui
