#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// An installed app, as its .desktop file describes it.
struct DesktopEntry {
    std::string path;
    /// In the user's language.
    std::string name;
    std::string icon;
    std::string windowClass;
    std::string folder;
    /// The command that starts the app without any document; never empty.
    std::vector<std::string> command;
    bool isInMenus = true;
    /// Whether it takes effect when it lies in an autostart folder.
    bool startsAtLogin = true;

    /// Nothing for a file that describes no app, a removed one, or one that runs in a terminal.
    static std::optional<DesktopEntry> read(const std::string& path);

    /// `locale` is written as in LANG: "pt_BR.UTF-8".
    static std::optional<DesktopEntry> parse(std::string_view text, const std::string& path, std::string_view locale);

    /// The file's name without ".desktop".
    std::string id() const;
};
