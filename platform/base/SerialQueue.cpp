#include "platform/base/SerialQueue.h"

SerialQueue::~SerialQueue() {
    {
        const std::lock_guard guard(lock);
        isClosing = true;
    }
    workArrived.notify_one();
    if (worker.joinable()) worker.join();
}

void SerialQueue::async(std::function<void()> work) {
    const std::lock_guard guard(lock);
    if (!worker.joinable()) worker = std::thread([this] { serve(); });
    waiting.emplace_back(nextTicket++, std::move(work));
    workArrived.notify_one();
}

SerialQueue::Ticket SerialQueue::takeTicket() {
    const std::lock_guard guard(lock);
    return nextTicket++;
}

void SerialQueue::serve() {
    for (;;) {
        std::unique_lock guard(lock);
        workArrived.wait(guard, [this] { return isClosing || !waiting.empty(); });
        if (waiting.empty()) return;
        const auto [ticket, work] = std::move(waiting.front());
        waiting.pop_front();
        guard.unlock();

        const Turn turn(*this, ticket);
        work();
    }
}

SerialQueue::Turn::Turn(SerialQueue& owner, Ticket ticket) : queue(owner) {
    std::unique_lock guard(queue.lock);
    queue.turnEnded.wait(guard, [&] { return queue.currentTicket == ticket; });
}

SerialQueue::Turn::~Turn() {
    const std::lock_guard guard(queue.lock);
    ++queue.currentTicket;
    queue.turnEnded.notify_all();
}
