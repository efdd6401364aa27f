#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/// Carries out work one piece at a time, in the order it was handed in, from any thread.
/// Work must not throw, nor wait for its own queue. Destroying the queue waits for what is queued.
class SerialQueue {
public:
    ~SerialQueue();

    /// Returns at once; the work runs on the queue's own thread, which starts on first use.
    void async(std::function<void()> work);

    /// Waits for everything handed in before, then runs the work on the calling thread.
    template <class Work>
    auto sync(Work&& work) {
        const Turn turn(*this, takeTicket());
        return work();
    }

    /// Waits for everything handed in before.
    void flush() {
        sync([] {});
    }

private:
    using Ticket = std::uint64_t;

    /// The right to run, from when the ticket comes up until this is destroyed.
    struct Turn {
        Turn(SerialQueue& owner, Ticket ticket);
        Turn(const Turn&) = delete;
        ~Turn();

        SerialQueue& queue;
    };

    Ticket takeTicket();
    void serve();

    std::mutex lock_;
    std::condition_variable turnEnded_;
    std::condition_variable workArrived_;
    std::deque<std::pair<Ticket, std::function<void()>>> waiting_;
    Ticket nextTicket_ = 0;
    Ticket currentTicket_ = 0;
    bool isClosing_ = false;
    std::thread worker_;
};
