#pragma once

#include "platform/system/linux/DesktopEntry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

/// The desktop entries of all installed apps, for telling which app a process or a window belongs to.
class InstalledApps {
public:
    /// Shared, and read again only after one of the application folders has changed.
    static std::shared_ptr<const InstalledApps> current();

    /// Where two folders hold a file of the same name, the earlier one counts.
    explicit InstalledApps(const std::vector<std::string>& folders);

    /// Never the app of a shell or an interpreter. Null when there is none.
    const DesktopEntry* withExecutable(const std::string& path) const;

    /// `className` is in lower case. Null when there is none.
    const DesktopEntry* withWindowClass(const std::string& className) const;

    /// By the name of its file, whatever the letter case. Null when there is none.
    const DesktopEntry* withID(std::string_view id) const;

private:
    using Index = std::map<std::string, std::size_t, std::less<>>;

    void indexProgram(std::size_t number);
    const DesktopEntry* entryAt(const Index& index, std::string_view key) const;

    std::vector<DesktopEntry> entries_;
    Index byExecutable_;
    Index byScriptName_;
    Index byWindowClass_;
};
