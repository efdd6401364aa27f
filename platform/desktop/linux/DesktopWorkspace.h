#pragma once

#include "platform/desktop/Workspace.h"
#include "platform/desktop/linux/Bus.h"

/// The user's file manager, default applications, clipboard and terminal program.
class DesktopWorkspace final : public Workspace {
public:
    explicit DesktopWorkspace(Bus& session) : bus_(session) {}

    /// Without a file manager that can select items, opens the folders that hold them.
    void reveal(const std::vector<std::string>& paths, Failed failed = {}) override;
    void open(const std::string& path, Failed failed = {}) override;
    /// Login items are the autostart settings of the desktop, or else its autostart folder; notifications are the
    /// desktop's own settings where it has them. Nothing else has a counterpart.
    bool hasSettingsPane(std::string_view address) const override;
    bool openSettingsPane(std::string_view address) override;
    void copy(const std::string& text) override;
    bool runInTerminal(const std::string& command) override;

private:
    /// With the desktop's opener, which says whether any program took the item.
    void openWithOpener(const std::string& path, Failed failed);

    Bus& bus_;
};
