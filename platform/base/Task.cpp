#include "platform/base/Task.h"

#include <algorithm>

void TaskScope::spawn(Task<> task) {
    tasks_.remove_if([](const Task<>& kept) { return kept.frame_.done(); });
    tasks_.emplace_back(std::move(task)).frame_.resume();
}

bool TaskScope::isIdle() const {
    return std::ranges::all_of(tasks_, [](const Task<>& task) { return task.frame_.done(); });
}

Task<bool> sleep(Scheduler& scheduler, Seconds delay, std::stop_token stop) {
    if (stop.stop_requested()) co_return false;
    const Completion<> woken;
    const Job wake = [woken] { woken.complete(); };
    const Timer timer = scheduler.after(delay, wake);
    const std::stop_callback<Job> wakeEarly(stop, [post = scheduler.poster(), wake] { post(wake); });
    co_await woken;
    co_return !stop.stop_requested();
}
