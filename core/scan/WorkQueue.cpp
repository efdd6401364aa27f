#include "core/scan/WorkQueue.h"

#include <algorithm>
#include <iterator>

std::optional<WorkItem> WorkQueue::pop() {
    std::unique_lock guard(lock_);
    workArrived_.wait(guard, [this] { return isOver() || !stack_.empty(); });
    if (isOver()) return std::nullopt;
    WorkItem item = std::move(stack_.back());
    stack_.pop_back();
    return item;
}

void WorkQueue::finish(std::vector<WorkItem>& subfolders) {
    std::unique_lock guard(lock_);
    std::ranges::move(subfolders, std::back_inserter(stack_));
    pending_ = pending_ + subfolders.size() - 1;
    const bool over = isOver();
    guard.unlock();

    // The caller comes straight back for one of them, so a single subfolder is no reason to wake anybody.
    if (over)
        announceEnd();
    else if (subfolders.size() > 1)
        workArrived_.notify_all();
    subfolders.clear();
}

void WorkQueue::cancel() {
    std::vector<WorkItem> dropped;
    {
        const std::scoped_lock guard(lock_);
        cancelled_ = true;
        dropped.swap(stack_);
    }
    announceEnd();
}

bool WorkQueue::waitUntilOver(std::chrono::milliseconds patience) {
    std::unique_lock guard(lock_);
    return ended_.wait_for(guard, patience, [this] { return isOver(); });
}

void WorkQueue::announceEnd() {
    workArrived_.notify_all();
    ended_.notify_all();
}
