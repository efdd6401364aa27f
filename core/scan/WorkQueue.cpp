#include "core/scan/WorkQueue.h"

#include <algorithm>
#include <iterator>

std::optional<WorkItem> WorkQueue::pop() {
    std::unique_lock guard(lock);
    workArrived.wait(guard, [this] { return isOver() || !stack.empty(); });
    if (isOver()) return std::nullopt;
    WorkItem item = std::move(stack.back());
    stack.pop_back();
    return item;
}

void WorkQueue::finish(std::vector<WorkItem>& subfolders) {
    std::unique_lock guard(lock);
    std::ranges::move(subfolders, std::back_inserter(stack));
    pending = pending + subfolders.size() - 1;
    const bool over = isOver();
    guard.unlock();

    // The caller comes straight back for one of them, so a single subfolder is no reason to wake anybody.
    if (over)
        announceEnd();
    else if (subfolders.size() > 1)
        workArrived.notify_all();
    subfolders.clear();
}

void WorkQueue::cancel() {
    {
        const std::scoped_lock guard(lock);
        cancelled = true;
    }
    announceEnd();
}

bool WorkQueue::waitUntilOver(std::chrono::milliseconds patience) {
    std::unique_lock guard(lock);
    return ended.wait_for(guard, patience, [this] { return isOver(); });
}

void WorkQueue::announceEnd() {
    workArrived.notify_all();
    ended.notify_all();
}
