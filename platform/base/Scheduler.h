#pragma once

#include "platform/base/Date.h"

#include <functional>
#include <memory>
#include <utility>

using Job = std::function<void()>;

/// A job that waits for its time. Destroying the timer, or assigning another, cancels it; that is allowed from
/// inside the job, after it ran, and after the scheduler is gone.
class [[nodiscard]] Timer {
public:
    Timer() = default;
    explicit Timer(Job cancel) : cancel_(std::move(cancel)) {}
    Timer(Timer&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Timer& operator=(Timer other) noexcept {
        std::swap(cancel_, other.cancel_);
        return *this;
    }
    ~Timer() {
        if (cancel_) cancel_();
    }

private:
    Job cancel_;
};

/// A way to the main thread that any thread may keep and call. Jobs run in the order posted, on a later turn of the
/// event loop; those posted after the scheduler is gone are dropped.
using Poster = std::function<void(Job)>;

/// Time and threads, as models and waiting engines see them. It is called on the main thread; other threads come
/// back through a `poster`. An implementation also answers `Binding::setFlushRequest`.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    virtual Poster poster() = 0;
    void post(Job job) { poster()(std::move(job)); }

    /// Runs the job on another thread, which nothing ever waits for: it must own all it uses.
    virtual void background(Job job) = 0;

    /// Runs the job on the main thread, once, after the delay.
    virtual Timer after(Seconds delay, Job job) = 0;

    /// The wall clock, which the user may set.
    virtual Date now() const = 0;
    /// A clock that only moves forward, and stands still while the system sleeps.
    virtual Seconds uptime() const = 0;
    /// A clock that only moves forward, also while the system sleeps.
    virtual Seconds continuousTime() const = 0;
};

/// Lets jobs hold their owner weakly. As a member, it makes the functions it guards do nothing once the owner is
/// gone; they may be copied on any thread, and are called on the main one.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    template <class Function>
    auto guard(Function function) const {
        return [alive = std::weak_ptr(alive_), function = std::move(function)](auto&&... arguments) mutable {
            if (!alive.expired()) function(std::forward<decltype(arguments)>(arguments)...);
        };
    }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>();
};

/// Runs `work` in the background and hands what it returns to `done` on the main thread.
template <class Work, class Done>
void runInBackground(Scheduler& scheduler, Work work, Done done) {
    scheduler.background([post = scheduler.poster(), work = std::move(work), done = std::move(done)]() mutable {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            post(std::move(done));
        } else {
            auto result = std::make_shared<decltype(work())>(work());
            post([done = std::move(done), result = std::move(result)]() mutable { done(std::move(*result)); });
        }
    });
}
