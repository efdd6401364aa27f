#include "platform/base/SerialQueue.h"

SerialQueue::~SerialQueue() {
    {
        const std::lock_guard guard(lock_);
        isClosing_ = true;
    }
    workArrived_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void SerialQueue::async(std::function<void()> work) {
    const std::lock_guard guard(lock_);
    if (!worker_.joinable()) worker_ = std::thread([this] { serve(); });
    waiting_.emplace_back(nextTicket_++, std::move(work));
    workArrived_.notify_one();
}

SerialQueue::Ticket SerialQueue::takeTicket() {
    const std::lock_guard guard(lock_);
    return nextTicket_++;
}

void SerialQueue::serve() {
    for (;;) {
        std::unique_lock guard(lock_);
        workArrived_.wait(guard, [this] { return isClosing_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        const auto [ticket, work] = std::move(waiting_.front());
        waiting_.pop_front();
        guard.unlock();

        const Turn turn(*this, ticket);
        work();
    }
}

SerialQueue::Turn::Turn(SerialQueue& owner, Ticket ticket) : queue(owner) {
    std::unique_lock guard(queue.lock_);
    queue.turnEnded_.wait(guard, [&] { return queue.currentTicket_ == ticket; });
}

SerialQueue::Turn::~Turn() {
    const std::lock_guard guard(queue.lock_);
    ++queue.currentTicket_;
    queue.turnEnded_.notify_all();
}
