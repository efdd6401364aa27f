#pragma once

#include "platform/base/Task.h"

/// Stands for an action that is still being followed. Copies share it, and dropping them changes nothing.
class ActionHandle {
public:
    /// Ends the waiting and the reports. What was asked of the program stands.
    void cancel() { source_.request_stop(); }
    bool hasEnded() const { return ended_.isComplete(); }

    /// Runs an engine's `run` for the request in the scope, up to its first wait.
    template <class Request>
    static ActionHandle start(TaskScope& scope, Scheduler& scheduler, Request request) {
        ActionHandle handle;
        scope.spawn(follow(run(scheduler, std::move(request), handle.source_.get_token()), handle.ended_));
        return handle;
    }

private:
    static Task<> follow(Task<> action, Completion<> ended) {
        co_await action;
        ended.complete();
    }

    std::stop_source source_;
    Completion<> ended_;
};
