#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The rest of the desktop, to which the application hands paths, text and commands. Used on the main thread; no
/// call waits for the other program.
class Workspace {
public:
    virtual ~Workspace() = default;

    /// Says, on the main thread, why the other program couldn't do what it was asked.
    using Failed = std::function<void(const std::string& why)>;

    /// Shows the items, selected, in the file manager.
    virtual void reveal(const std::vector<std::string>& paths, Failed failed = {}) = 0;
    /// Opens the item with its default application.
    virtual void open(const std::string& path, Failed failed = {}) = 0;
    /// Whether the desktop has a counterpart of the system settings' pane at that address, so that a control
    /// leading there can be shown.
    virtual bool hasSettingsPane(std::string_view address) const = 0;
    /// Opens that pane's counterpart. False where there is none, or it couldn't be opened.
    virtual bool openSettingsPane(std::string_view address) = 0;
    /// Replaces the clipboard's contents with plain text.
    virtual void copy(const std::string& text) = 0;
    /// Runs a shell command, exactly as given, in a new terminal window that stays open.
    /// False when no terminal could be started.
    virtual bool runInTerminal(const std::string& command) = 0;
};
