#pragma once

#include "core/memory/MemoryLimit.h"
#include "platform/base/Date.h"

#include <map>
#include <set>

/// Decides when a program has stayed over its limit long enough to be acted on, and when one that was
/// asked to go has overstayed. It has no clock: every time is a system uptime passed in by the caller.
class LimitWatch {
public:
    static constexpr Seconds settle = 30;      ///< How long a program must stay over before anything happens.
    static constexpr Seconds cooldown = 300;   ///< The pause on a limit after an action on it has finished.
    static constexpr Seconds tellAgain = 1800; ///< The least time between two reminders about one instance.

    enum class Request { quit, stop, restart };

    /// A running program that a limit applies to.
    struct Target {
        std::string limitKey;
        std::string instance; ///< Names one run of the program.
        std::uint64_t footprint = 0;
        bool operator==(const Target&) const = default;
    };

    struct Due {
        MemoryLimit limit;
        Target target;
        bool operator==(const Due&) const = default;
    };

    struct Reminder {
        MemoryLimit limit;
        Target target;
        Seconds askedAt = 0;
        Request request = Request::quit;
        bool operator==(const Reminder&) const = default;
    };

    /// The programs to act on now, at most one per limit. Each such limit is held until `finished`.
    std::vector<Due> check(const std::vector<MemoryLimit>& limits, const std::vector<Target>& targets, Seconds now);
    /// The action on a limit has ended; its cooldown begins.
    void finished(const std::string& key, Seconds at);
    /// The limit was set, changed or saved again: its programs get a full settle time again, and a pause after an
    /// earlier action ends, since the user has just looked at the limit and chosen it anew.
    void startAfresh(const std::string& key);
    /// While the limit pauses after an action: when that action finished.
    std::optional<Seconds> pausedSince(const std::string& key, Seconds now) const;
    /// The limit was removed.
    void forget(const std::string& key);

    bool isActing(const std::string& key) const;
    /// The keys of the limits that had a program over them for the settle time at the last check.
    const std::set<std::string>& over() const { return overKeys_; }

    /// Records that an instance was asked to go, after which no limit stops or restarts it again.
    /// False when it had been asked before; the first ask is kept.
    bool mayAskToQuit(const std::string& instance, Seconds at, Request request);
    bool wasAskedToQuit(const std::string& instance) const;
    /// Forgets the asks of all instances but these.
    void keepAskedToQuit(const std::set<std::string>& instances);

    /// The programs that were asked to go long ago and are still over their limits.
    std::vector<Reminder> stillOver(const std::vector<MemoryLimit>& limits, const std::vector<Target>& targets,
                                    Seconds now);
    static std::string stillOverWords(Request asked, Seconds ago);

private:
    /// A limit key and an instance.
    using InstanceId = std::pair<std::string, std::string>;

    struct Ask {
        Request request;
        Seconds at;
    };

    bool mayActOn(const MemoryLimit& limit, const Target& target, Seconds now) const;
    bool isReminderDue(const InstanceId& id, Seconds askedAt, Seconds now) const;

    std::map<InstanceId, Seconds> exceeding_; ///< Since when it has been over without a break.
    std::map<InstanceId, Seconds> overSince_; ///< The same, but counted afresh after each action.
    std::map<InstanceId, Seconds> toldAgain_;
    std::map<std::string, Seconds> lastFinished_;
    std::map<std::string, Ask> asked_;
    std::set<std::string> acting_;
    std::set<std::string> overKeys_;
};
