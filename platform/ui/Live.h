#pragma once

#include "platform/base/Observed.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace ui {

using Action = std::function<void()>;

/// What a view shows: a constant, or a getter that is asked again whenever an observed value it read has changed.
template <class T>
class Live {
public:
    Live() = default;

    template <class Getter>
    requires(!std::is_same_v<Getter, Live> && std::is_invocable_r_v<T, const Getter&>) Live(Getter getter)
        : getter_(std::move(getter)) {}

    template <class Constant>
    requires(!std::is_invocable_v<const Constant&> && std::is_constructible_v<T, Constant>) Live(Constant constant)
        : constant_(std::move(constant)) {}

    T operator()() const { return getter_ ? getter_() : constant_; }
    bool isConstant() const { return !getter_; }

private:
    T constant_{};
    std::function<T()> getter_;
};

using LiveText = Live<std::string>;

/// State that belongs to a view. Copies share one value, so lambdas capture it with `[=]`; it lives while they do.
template <class T>
class State {
public:
    State() : State(T{}) {}
    explicit State(T initial) : value_(std::make_shared<Observed<T>>(std::move(initial))) {}

    const T& operator()() const { return value_->get(); }
    const T* operator->() const { return &value_->get(); }
    void set(T value) const { value_->set(std::move(value)); }
    void toggle() const { set(!(*this)()); }

    /// Changes the value through `change(T&)`.
    template <class Change>
    void update(Change change) const {
        T value = (*this)();
        change(value);
        set(std::move(value));
    }

private:
    std::shared_ptr<Observed<T>> value_;
};

/// A value worked out from observed ones, once per change, however many views read it. Copies share it.
template <class T>
class Memo {
public:
    template <class Compute>
    requires(!std::is_same_v<Compute, Memo>) explicit Memo(Compute compute)
        : value_(std::make_shared<Derived<T>>(std::move(compute))) {}

    const T& operator()() const { return value_->get(); }
    const T* operator->() const { return &value_->get(); }

private:
    std::shared_ptr<Derived<T>> value_;
};

template <class Compute>
Memo(Compute) -> Memo<std::remove_cvref_t<std::invoke_result_t<Compute&>>>;

/// A value that a control both shows and changes: a `State`, or `{getter, setter}`.
template <class T>
struct Bound {
    Bound() : Bound(State<T>()) {}
    Bound(State<T> state) : get(state), set([state](T value) { state.set(std::move(value)); }) {}
    Bound(std::function<T()> getter, std::function<void(T)> setter) : get(std::move(getter)), set(std::move(setter)) {}

    std::function<T()> get;
    std::function<void(T)> set;
};

} // namespace ui
