#include "core/memory/AppQuit.h"

#include <utility>

namespace AppQuit {
namespace {

using Kind = Outcome::Kind;

Outcome reopenIfWanted(const Request& request) {
    if (!request.reopen) return {Kind::quit};
    const auto opened = request.reopen();
    return opened ? Outcome{Kind::reopened} : Outcome{Kind::reopenFailed, opened.error()};
}

Outcome conclude(const Request& request, Ending ending) {
    switch (ending) {
    case Ending::ended: return reopenIfWanted(request);
    case Ending::stillRunning: return {Kind::stillRunning};
    case Ending::endedLater: return {Kind::quitLater};
    case Ending::gaveUp: return {Kind::gaveUp};
    }
    std::unreachable();
}

} // namespace

Task<> run(Scheduler& scheduler, Request request, std::stop_token stop) {
    if (!request.terminate()) {
        request.report({Kind::couldNotAsk});
        co_return;
    }
    if (request.sent) request.sent();

    const auto tell = [&](Ending ending) { request.report(conclude(request, ending)); };
    auto watch = EndWatch::run(scheduler, request.hasQuit, request.patience, request.longest, tell, stop);
    co_await watch;
}

} // namespace AppQuit
