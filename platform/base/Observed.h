#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/// Observed state. Whoever reads an `Observed` inside a `Binding` runs again after it changed: once per turn of the
/// event loop, so it never sees a change half made. All of this belongs to the main thread.

class Observer;

/// Something that can be depended on. Used alone, it stands for a change or an event that has no value.
class Trigger {
public:
    Trigger() = default;
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;
    ~Trigger();

    /// Makes the running binding, if any, depend on this.
    void track() const;
    /// Tells everything that depends on this that it is out of date.
    void notify();

private:
    friend class Observer;
    struct Link {
        Observer* observer;
        std::size_t place; ///< in the observer's own list, so that either side unlinks in constant time
    };
    mutable std::vector<Link> links_;
};

/// The reading side of a trigger: what `Binding` and `Derived` have in common.
class Observer {
public:
    Observer() = default;
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;
    virtual ~Observer() { forgetTriggers(); }

    /// While it lives, triggers that are read count for the given observer, or for none.
    class Scope {
    public:
        explicit Scope(Observer* observer);
        Scope(const Scope&) = delete;
        ~Scope();

    private:
        Observer* outer_;
    };

protected:
    void forgetTriggers();

private:
    friend class Trigger;
    virtual void invalidate() = 0;

    struct Link {
        const Trigger* trigger; ///< null once the trigger has fired or is gone
        std::size_t place;
    };
    std::vector<Link> links_;
};

/// Runs a function whose reads the running binding does not depend on.
template <class Function>
decltype(auto) untracked(Function&& function) {
    const Observer::Scope scope(nullptr);
    return std::forward<Function>(function)();
}

/// A value that bindings can depend on. Assigning an equal value notifies nobody; a type without `==` always does.
template <class T>
class Observed {
public:
    Observed() = default;
    Observed(T value) : value_(std::move(value)) {}

    const T& get() const {
        changed_.track();
        return value_;
    }
    const T& operator()() const { return get(); }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }
    /// The value, without depending on it.
    const T& peek() const { return value_; }

    void set(T value) {
        if constexpr (std::equality_comparable<T>)
            if (value == value_) return;
        edit() = std::move(value);
    }
    Observed& operator=(T value) {
        set(std::move(value));
        return *this;
    }
    /// The value, to be changed in place at once. Always notifies.
    T& edit() {
        changed_.notify();
        return value_;
    }
    /// Changes the value in place with a function that answers whether it changed anything.
    template <class Change>
    void update(Change change) {
        if (change(value_)) changed_.notify();
    }

private:
    T value_{};
    Trigger changed_;
};

/// A value worked out from observed ones: when it is first asked for, and again when it is asked for after one of
/// them changed. Reading it is like reading all of them.
template <class T>
class Derived : Observer {
public:
    explicit Derived(std::function<T()> compute) : compute_(std::move(compute)) {}

    const T& get() const {
        changed_.track();
        if (isStale_) const_cast<Derived*>(this)->refresh();
        return *value_;
    }
    const T& operator()() const { return get(); }
    const T& operator*() const { return get(); }
    const T* operator->() const { return &get(); }

    /// Once something it read has changed, hands over the value worked out before rather than keeping it until the
    /// next read, so that what it holds can be let go of elsewhere. Nothing while the value is up to date.
    std::optional<T> takeStale() {
        if (!isStale_) return std::nullopt;
        return std::exchange(value_, std::nullopt);
    }

private:
    void refresh() {
        forgetTriggers();
        const Scope scope(this);
        isStale_ = false;
        value_.emplace(compute_());
    }

    void invalidate() override {
        if (!std::exchange(isStale_, true)) changed_.notify();
    }

    std::function<T()> compute_;
    std::optional<T> value_;
    bool isStale_ = true;
    Trigger changed_;
};

/// Runs a function at once, and again whenever something it read has changed, until the binding is destroyed.
/// Older bindings run first, so a view that is about to be replaced is not updated. It may destroy itself.
class Binding {
public:
    Binding() = default;
    explicit Binding(std::function<void()> body);
    Binding(Binding&&) noexcept = default;
    Binding& operator=(Binding&& other) noexcept;
    ~Binding();

    /// Runs the bindings that are out of date. The scheduler calls this once per turn.
    static void flush();
    static bool anyPending();
    /// Tells how to ask for a `flush` on a later turn; the function is called when the first binding falls due.
    static void setFlushRequest(std::function<void()> request);

private:
    class State;
    std::shared_ptr<State> state_;
};
