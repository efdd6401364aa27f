#pragma once

#include "platform/desktop/Workspace.h"
#include "platform/desktop/linux/Bus.h"

/// The user's file manager, default applications, clipboard and terminal program.
class DesktopWorkspace final : public Workspace {
public:
    explicit DesktopWorkspace(Bus& session) : bus_(session) {}

    /// Without a file manager that can select items, opens the folders that hold them.
    void reveal(const std::vector<std::string>& paths) override;
    void open(const std::string& path) override;
    bool openSettingsPane(std::string_view) override { return false; }
    void copy(const std::string& text) override;
    bool runInTerminal(const std::string& command) override;

private:
    Bus& bus_;
};
