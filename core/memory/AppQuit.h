#pragma once

#include "core/memory/EndWatch.h"

#include <expected>
#include <string>

/// Asks an app to quit, waits until it has gone and, for a restart, opens it again. It never forces an app to end.
namespace AppQuit {

inline constexpr Seconds stopPatience = 60;
inline constexpr Seconds restartPatience = 600;

struct Outcome {
    enum class Kind {
        reopenFailed,
        couldNotAsk,
        quit,
        reopened,
        stillRunning, ///< The patience has run out; one of the next two follows.
        quitLater,    ///< An app that quits late is never opened again.
        gaveUp,
    };

    Kind kind = Kind::quit;
    std::string failure; ///< Why it didn't open again.

    /// A restart quit the app and didn't open it again.
    bool leftItClosed() const { return kind == Kind::quitLater || kind == Kind::reopenFailed; }

    bool operator==(const Outcome&) const = default;
};

struct Request {
    /// Asks the app to quit; false when the request was not passed on.
    std::function<bool()> terminate;
    std::function<bool()> hasQuit;
    /// Empty when the app is only quit.
    std::function<std::expected<void, std::string>()> reopen;
    Seconds patience = stopPatience;
    Seconds longest = EndWatch::longest;
    /// Optional: told once that the request went out.
    std::function<void()> sent;
    /// Never called after a stop was requested.
    std::function<void(const Outcome&)> report;
};

Task<> run(Scheduler& scheduler, Request request, std::stop_token stop = {});

} // namespace AppQuit
