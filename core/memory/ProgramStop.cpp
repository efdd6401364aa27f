#include "core/memory/ProgramStop.h"

#include "platform/base/Collections.h"

namespace ProgramStop {

Task<> run(Scheduler& scheduler, Request request, std::stop_token stop) {
    std::vector<ProcessMemory> watched = std::move(request.asked);
    bool wasSent = !watched.empty();
    for (const JobProcesses& entry : request.jobs) {
        const auto acting = request.act(entry.job);
        const LaunchOutcome outcome = co_await acting;
        wasSent = wasSent || outcome.succeeded();
        if (outcome.succeeded() && !entry.processes.empty())
            appendAll(watched, entry.processes);
        else
            request.parts.push_back(stopPart(outcome));
    }
    if (wasSent && request.sent) request.sent();
    if (stop.stop_requested()) co_return;
    if (watched.empty()) {
        request.report({request.parts});
        co_return;
    }

    const auto haveEnded = [&] {
        std::erase_if(watched, std::not_fn(std::ref(request.isRunning)));
        return watched.empty();
    };
    const auto tell = [&](Ending ending) { request.report(report(ending, request.parts)); };
    auto watch = EndWatch::run(scheduler, haveEnded, request.patience, request.longest, tell, stop);
    co_await watch;
}

StopReport report(Ending ending, std::vector<StopReport::Part> parts) {
    const bool hasEnded = ending == Ending::ended || ending == Ending::endedLater;
    parts.push_back(hasEnded ? StopReport::Part::stopped() : StopReport::Part::stillRunning());
    return {.parts = std::move(parts),
            .stillWatching = ending == Ending::stillRunning,
            .gaveUp = ending == Ending::gaveUp,
            .late = ending == Ending::endedLater};
}

} // namespace ProgramStop
