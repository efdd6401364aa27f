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

    FinderICloudSetting(Seconds maxAge, Reader read, std::function<Date()> clock = Dates::now)
        : maxAge_(maxAge), read_(std::move(read)), clock_(std::move(clock)) {}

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

    const Seconds maxAge_;
    const Reader read_;
    const std::function<Date()> clock_;
    std::mutex lock_;
    std::optional<Reading> last_;
};
