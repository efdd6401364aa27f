#pragma once

#include "platform/base/Scheduler.h"

#include <coroutine>
#include <exception>
#include <list>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <variant>

/// Coroutines that wait on the main thread without blocking it.
///
///     Task<> Watcher::watch(Program program, std::stop_token stop) {
///         while (co_await sleep(scheduler_, 1, stop)) {
///             auto reading = inBackground(scheduler_, [program] { return read(program); });
///             show(co_await reading);
///         }
///     }
///     tasks_.spawn(watch(program, source.get_token()));
///
/// With g++ 12: take arguments by value, give what is awaited a name first when lambdas or aggregates go into it
/// (temporaries inside a `co_await` are destroyed twice), and never make a capturing lambda a coroutine.

namespace TaskDetail {

template <class T>
struct Result {
    std::optional<T> value;
    void return_value(T returned) { value.emplace(std::move(returned)); }
    T take() { return std::move(*value); }
};

template <>
struct Result<void> {
    void return_void() {}
    void take() {}
};

/// Goes on with whoever awaited the task that just ended.
struct HandOver : std::suspend_always {
    template <class Promise>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> ended) noexcept {
        const auto awaiter = ended.promise().awaiter;
        return awaiter ? awaiter : std::noop_coroutine();
    }
};

} // namespace TaskDetail

/// A coroutine that starts when it is awaited or spawned. Destroying it ends it where it waits.
template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : TaskDetail::Result<T> {
        std::coroutine_handle<> awaiter;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() { return {}; }
        TaskDetail::HandOver final_suspend() noexcept { return {}; }
        void unhandled_exception() { std::terminate(); }
    };

    Task(Task&& other) noexcept : frame_(std::exchange(other.frame_, nullptr)) {}
    ~Task() {
        if (frame_) frame_.destroy();
    }

    bool await_ready() {
        frame_.resume();
        return frame_.done();
    }
    void await_suspend(std::coroutine_handle<> awaiter) { frame_.promise().awaiter = awaiter; }
    T await_resume() { return frame_.promise().take(); }

private:
    friend class TaskScope;
    explicit Task(std::coroutine_handle<promise_type> frame) : frame_(frame) {}

    std::coroutine_handle<promise_type> frame_;
};

/// Owns running tasks. Those that still wait when it is destroyed end there, so as the last member of an object it
/// lets them use that object freely. It must not be destroyed from inside one of its tasks.
class TaskScope {
public:
    /// Runs the task up to its first wait, and keeps it until it has ended.
    void spawn(Task<> task);
    bool isIdle() const;

private:
    std::list<Task<>> tasks_;
};

/// A value that arrives later, for one coroutine to await. Copies share it. The first `complete` counts and any
/// other is ignored, so it also settles a race; it may come before the wait, or after the waiter is gone.
/// It is completed on the main thread, and the waiter goes on inside that call.
template <class T = std::monostate>
class Completion {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    void complete(T value = {}) const {
        const auto state = state_;
        if (state->value) return;
        state->value.emplace(std::move(value));
        if (const auto waiter = std::exchange(state->waiter, nullptr)) waiter.resume();
    }
    bool isComplete() const { return state_->value.has_value(); }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
        Awaiter(const Awaiter&) = delete;
        ~Awaiter() { state_->waiter = nullptr; }

        bool await_ready() const { return state_->value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) { state_->waiter = waiter; }
        T await_resume() { return std::move(*state_->value); }

    private:
        std::shared_ptr<State> state_;
    };
    Awaiter operator co_await() const { return Awaiter(state_); }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

/// Waits for the delay. Gives false when a stop was requested, which ends the wait on the next turn.
Task<bool> sleep(Scheduler& scheduler, Seconds delay, std::stop_token stop = {});

/// Starts `work` in the background at once; awaiting the completion gives what it returned.
template <class Work>
auto inBackground(Scheduler& scheduler, Work work) {
    using Returned = decltype(work());
    Completion<std::conditional_t<std::is_void_v<Returned>, std::monostate, Returned>> completion;
    runInBackground(scheduler, std::move(work),
                    [completion](auto&&... result) { completion.complete(std::move(result)...); });
    return completion;
}
