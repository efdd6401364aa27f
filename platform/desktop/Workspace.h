#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The rest of the desktop, to which the application hands paths, text and commands. Used on the main thread; no
/// call waits for the other program.
class Workspace {
public:
    virtual ~Workspace() = default;

    /// Shows the items, selected, in the file manager.
    virtual void reveal(const std::vector<std::string>& paths) = 0;
    /// Opens the item with its default application.
    virtual void open(const std::string& path) = 0;
    /// Opens the pane of the system's settings at that address. False where the system has no such pane.
    virtual bool openSettingsPane(std::string_view address) = 0;
    /// Replaces the clipboard's contents with plain text.
    virtual void copy(const std::string& text) = 0;
    /// Runs a shell command, exactly as given, in a new terminal window that stays open.
    /// False when no terminal could be started.
    virtual bool runInTerminal(const std::string& command) = 0;
};
