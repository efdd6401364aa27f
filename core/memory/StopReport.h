#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LaunchOutcome;

/// What came of stopping one program: what happened to each of its pieces, and how the wait for its end turned out.
struct StopReport {
    struct Part {
        enum class Kind { leftAlone, failed, stopped, alreadyStopped, stillRunning };

        Kind kind = Kind::stopped;
        std::string why; ///< For a piece that was left alone or failed: a clause without a full stop.

        static Part leftAlone(std::string why) { return {Kind::leftAlone, std::move(why)}; }
        static Part failed(std::string why) { return {Kind::failed, std::move(why)}; }
        static Part stopped() { return {Kind::stopped}; }
        static Part alreadyStopped() { return {Kind::alreadyStopped}; }
        static Part stillRunning() { return {Kind::stillRunning}; }

        bool operator==(const Part&) const = default;
    };

    std::vector<Part> parts;
    bool stillWatching = false; ///< It hadn't ended when the patience ran out; another report will follow.
    bool gaveUp = false;        ///< It still ran at the end of the longest wait, and is no longer watched.
    bool late = false;          ///< It ended, but only after the patience had run out.

    bool operator==(const StopReport&) const = default;

    /// There are parts, and all of them have stopped.
    bool succeeded() const;
    /// There are parts, and all of them were left alone.
    bool leftAlone() const;

    /// A short status without a full stop, such as "Stopped".
    std::string text() const;

    /// The sentence for a notice; `verb` is "stop", "force stop", "restart" or "turn off". A success is worth a
    /// sentence only when the user was told before that the program was still running.
    std::optional<std::string> message(std::string_view verb, std::string_view name, bool wasTold) const;
};

/// What stopping a launchd job counts as in a report.
StopReport::Part stopPart(const LaunchOutcome& outcome);
