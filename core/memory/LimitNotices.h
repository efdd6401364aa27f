#pragma once

#include "platform/base/Date.h"

#include <map>
#include <set>
#include <string>

/// Paces the notifications about limits: one of each kind per limit and half hour of system uptime.
class LimitNotices {
public:
    static constexpr Seconds quiet = 1800;

    enum class Kind {
        over,  ///< The program is over its limit.
        failed ///< It could not be kept under it.
    };

    /// A yes holds back every further notice of that kind until `delivered` or `notDelivered` is called.
    bool shouldTell(const std::string& key, Kind kind, Seconds now);
    /// Starts the quiet period.
    void delivered(const std::string& key, Kind kind, Seconds at);
    /// Allows the next attempt at once.
    void notDelivered(const std::string& key, Kind kind);
    /// Ends the quiet periods of a limit that was removed.
    void forget(const std::string& key);

private:
    using NoticeId = std::pair<std::string, Kind>;

    std::map<NoticeId, Seconds> shown_;
    std::set<NoticeId> pending_;
};
