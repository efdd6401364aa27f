#pragma once

#include "platform/base/Date.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// Which folders of the home sync with iCloud Drive, read at most once in `maxAge`. Callable from any thread.
class FinderICloudSetting {
public:
    /// Answers any of "Desktop" and "Documents".
    using Reader = std::function<std::vector<std::string>()>;

    FinderICloudSetting(Seconds readingMaxAge, Reader readFolders, std::function<Date()> tellTime = Dates::now)
        : maxAge(readingMaxAge), read(std::move(readFolders)), clock(std::move(tellTime)) {}

    /// Finder's own setting.
    static FinderICloudSetting& shared();

    /// Reads the setting from an application's preferences.
    static Reader reader(std::string domain);

    std::vector<std::string> folders();

private:
    struct Reading {
        std::vector<std::string> folders;
        Date date = 0;
    };

    const Seconds maxAge;
    const Reader read;
    const std::function<Date()> clock;
    std::mutex lock;
    std::optional<Reading> last;
};
