#pragma once

#include "app/monitor/MemoryMonitor.h"

/// The program that the limit sheet is about, and what the sheet offers for it.
struct LimitTarget {
    /// The sizes to choose from: 256 MB, doubling up to 16 GB.
    static constexpr std::array<std::uint64_t, 7> sizes{1ULL << 28, 1ULL << 29, 1ULL << 30, 1ULL << 31,
                                                        1ULL << 32, 1ULL << 33, 1ULL << 34};

    std::string key;
    std::string name;
    std::optional<std::uint64_t> current; ///< Its footprint, while it runs.
    bool isApp = false;
    bool canRestart = false;
    std::optional<std::string> onlyTells; ///< Why a limit could never stop or restart it.
    bool isCommand = false;               ///< The limit is tied to a command line and a folder.
    std::optional<std::string> command;   ///< Known only while it runs.
    std::optional<std::string> file;
    std::optional<std::string> folder;
    std::optional<MemoryLimit> existing; ///< The limit whose row was asked to edit it.

    static LimitTarget of(const BackgroundEntry& entry);
    static LimitTarget of(const MemoryConsumer& consumer, const LimitIdentity& identity);
    static LimitTarget of(const MemoryLimit& limit, const MemoryMonitor::LimitStatus& status);

    std::vector<MemoryLimit::Action> actions() const;
    /// What the sheet starts with: the stored limit, or one with some room above what the program uses.
    MemoryLimit proposal(const std::optional<MemoryLimit>& stored) const;
    /// What the action will do to this program.
    std::string explanation(MemoryLimit::Action action, bool keepInMenuBar) const;

    bool operator==(const LimitTarget&) const = default;
};

/// The end of a sentence that says the Memory screen tells the user: the menu bar does too, if it is on.
std::string menuBarEnding(bool keepInMenuBar);

/// A command line with "~/" for the home folder wherever a path begins with it.
std::string abbreviatingHome(std::string_view command, std::string_view home);
