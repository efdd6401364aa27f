#pragma once

#include "platform/ui/Live.h"

#include <vector>

namespace ui {

enum class Role { normal, destructive, cancel };

struct DialogButton {
    std::string title;
    Action action;
    Role role = Role::normal;
};

/// An alert or a confirmation. Without buttons it has "OK"; otherwise it gets "Cancel" unless a button has that role.
/// Escape cancels. Return presses the first button, but never in a dialog that has a destructive one.
struct Dialog {
    std::string title;
    std::string message;
    std::vector<DialogButton> buttons;
    Action onClose; ///< Runs however the dialog ends, before the button's action.
};

/// Shows the dialog in the window the user last worked in, above its sheet and after the dialogs already waiting.
void present(Dialog dialog);

/// Lets the user choose a folder. `chosen` does not run when they cancel.
void chooseFolder(const std::string& title, std::function<void(std::string path)> chosen);

} // namespace ui
