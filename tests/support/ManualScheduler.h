#pragma once

#include "platform/base/Scheduler.h"

#include <map>
#include <thread>
#include <vector>

/// A scheduler whose clock moves only when told. Background jobs run on real threads.
class ManualScheduler : public Scheduler {
public:
    explicit ManualScheduler(Date start = Dates::now());
    ~ManualScheduler() override;

    /// Runs posted jobs, bindings and due timers, and waits for background jobs, until nothing is left to do.
    void settle();
    /// Like `settle`, but does not wait for background jobs.
    void runPosted();
    /// Moves the clocks on, settling at each timer on the way.
    void advance(Seconds time);
    /// How many timers have fired so far.
    int timersRun() const { return timersRun_; }
    /// Moves the wall clock and the continuous clock on while uptime stands still and no timer fires.
    void suspendSystemFor(Seconds time) { slept_ += time; }

    /// Waits for the background jobs that have started, and runs nothing that they post.
    void finishBackground() { threads_.clear(); }
    /// Keeps background jobs from starting until `releaseBackground`.
    void holdBackground() { isHolding_ = true; }
    void releaseBackground();

    Poster poster() override;
    void background(Job job) override;
    Timer after(Seconds delay, Job job) override;
    Date now() const override { return start_ + elapsed_ + slept_; }
    Seconds uptime() const override { return uptimeAtStart + elapsed_; }
    Seconds continuousTime() const override { return uptime() + slept_; }

private:
    static constexpr Seconds uptimeAtStart = 100'000;
    struct Inbox;
    /// By the elapsed time at which they are due, then by age.
    using Timers = std::map<std::pair<Seconds, int>, Job>;

    std::shared_ptr<Inbox> inbox_;
    std::shared_ptr<Timers> timers_ = std::make_shared<Timers>();
    int timersMade_ = 0;
    int timersRun_ = 0;
    std::vector<std::jthread> threads_;
    std::vector<Job> held_;
    bool isHolding_ = false;
    Date start_;
    Seconds elapsed_ = 0;
    Seconds slept_ = 0;
};
