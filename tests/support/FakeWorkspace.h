#pragma once

#include "platform/desktop/Workspace.h"

/// A desktop that only notes what it is handed.
struct FakeWorkspace : Workspace {
    void reveal(const std::vector<std::string>& paths) override {
        revealed.insert(revealed.end(), paths.begin(), paths.end());
    }
    void open(const std::string& path) override { opened.push_back(path); }
    bool openSettingsPane(std::string_view) override { return false; }
    void copy(const std::string& text) override { clipboard = text; }
    bool runInTerminal(const std::string& command) override {
        if (hasTerminal) commands.push_back(command);
        return hasTerminal;
    }

    bool hasTerminal = true;
    std::vector<std::string> revealed;
    std::vector<std::string> opened;
    std::vector<std::string> commands;
    std::string clipboard;
};
