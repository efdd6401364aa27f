#pragma once

#include <mutex>
#include <thread>

/// A lock that is only ever held for moments. Who finds it taken tries again for a while before going to sleep, since
/// falling asleep and being woken costs more than the wait, the more so on a busy machine.
class BriefLock {
public:
    void lock() {
        for (int attempt = 0; attempt < tries; ++attempt)
            if (lock_.try_lock()) return;
        for (int turn = 0; turn < turnsGivenUp; ++turn) {
            std::this_thread::yield();
            if (lock_.try_lock()) return;
        }
        lock_.lock();
    }
    bool try_lock() { return lock_.try_lock(); }
    void unlock() { lock_.unlock(); }

private:
    static constexpr int tries = 100;
    static constexpr int turnsGivenUp = 8;
    std::mutex lock_;
};
