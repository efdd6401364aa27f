#include "tests/support/ManualScheduler.h"

#include "platform/base/Observed.h"

#include <deque>
#include <mutex>

struct ManualScheduler::Inbox {
    void add(Job job) {
        const std::scoped_lock lock(mutex);
        jobs.push_back(std::move(job));
    }

    Job take() {
        const std::scoped_lock lock(mutex);
        if (jobs.empty()) return nullptr;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        return job;
    }

    std::mutex mutex;
    std::deque<Job> jobs;
};

ManualScheduler::ManualScheduler(Date start) : inbox_(std::make_shared<Inbox>()), start_(start) {}

ManualScheduler::~ManualScheduler() = default;

void ManualScheduler::runPosted() {
    for (;;) {
        Binding::flush();
        if (const Job job = inbox_->take())
            job();
        else if (!timers_->empty() && timers_->begin()->first.first <= elapsed_) {
            ++timersRun_;
            timers_->extract(timers_->begin()).mapped()();
        } else
            return;
    }
}

void ManualScheduler::settle() {
    for (runPosted(); !threads_.empty(); runPosted())
        threads_.clear();
}

void ManualScheduler::advance(Seconds time) {
    const Seconds end = elapsed_ + time;
    for (settle(); !timers_->empty() && timers_->begin()->first.first <= end; settle())
        elapsed_ = timers_->begin()->first.first;
    elapsed_ = end;
}

void ManualScheduler::releaseBackground() {
    isHolding_ = false;
    for (Job& job : std::exchange(held_, {}))
        background(std::move(job));
}

Poster ManualScheduler::poster() {
    return [weakInbox = std::weak_ptr(inbox_)](Job job) {
        if (const auto inbox = weakInbox.lock()) inbox->add(std::move(job));
    };
}

void ManualScheduler::background(Job job) {
    if (isHolding_)
        held_.push_back(std::move(job));
    else
        threads_.emplace_back(std::move(job));
}

Timer ManualScheduler::after(Seconds delay, Job job) {
    const std::pair key(elapsed_ + std::max(delay, 0.0), ++timersMade_);
    timers_->emplace(key, std::move(job));
    return Timer([weakTimers = std::weak_ptr(timers_), key] {
        if (const auto timers = weakTimers.lock()) timers->extract(key);
    });
}
