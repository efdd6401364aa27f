#pragma once

#include "platform/desktop/Workspace.h"

#include <set>
#include <string>
#include <vector>

/// A desktop that only notes what it is handed.
struct FakeWorkspace : Workspace {
    void reveal(const std::vector<std::string>& paths, Failed failed = {}) override {
        revealed.insert(revealed.end(), paths.begin(), paths.end());
        if (failed && fails) failed("The file manager didn't answer.");
    }
    void open(const std::string& path, Failed failed = {}) override {
        opened.push_back(path);
        if (failed && fails) failed("Nothing opens it.");
    }
    bool hasSettingsPane(std::string_view address) const override { return panes.contains(std::string(address)); }
    bool openSettingsPane(std::string_view address) override {
        if (!hasSettingsPane(address)) return false;
        openedPanes.emplace_back(address);
        return true;
    }
    void copy(const std::string& text) override { clipboard = text; }
    bool runInTerminal(const std::string& command) override {
        if (hasTerminal) commands.push_back(command);
        return hasTerminal;
    }

    bool hasTerminal = true;
    /// Whether revealing and opening fail.
    bool fails = false;
    /// The settings panes that this desktop has.
    std::set<std::string, std::less<>> panes;
    std::vector<std::string> openedPanes;
    std::vector<std::string> revealed;
    std::vector<std::string> opened;
    std::vector<std::string> commands;
    std::string clipboard;
};
