#pragma once

#include "platform/ui/View.h"

#include <vector>

namespace ui {

/// A row's element. Getters that read it follow the element with the row's key as the list changes.
template <class T>
using Item = State<T>;

/// The elements of a list and how to show them, with their type hidden.
class RowSource {
public:
    struct Made {
        View view;
        /// Hands the row the element now at an index. False means that the row must be made afresh.
        std::function<bool(std::size_t)> refresh;
    };

    virtual ~RowSource() = default;
    virtual void reload() = 0;
    virtual std::size_t count() const = 0;
    virtual std::string key(std::size_t index) const = 0;
    virtual Made make(std::size_t index) const = 0;
};

namespace detail {

template <class T>
std::shared_ptr<const std::vector<T>> shared(std::vector<T> elements) {
    return std::make_shared<const std::vector<T>>(std::move(elements));
}

template <class Vector>
std::shared_ptr<const Vector> shared(std::shared_ptr<Vector> elements) {
    return elements;
}

template <class Key>
std::string keyText(const Key& key) {
    if constexpr (std::is_constructible_v<std::string, Key>)
        return std::string(key);
    else if constexpr (std::is_enum_v<Key>)
        return std::to_string(std::to_underlying(key));
    else if constexpr (std::is_arithmetic_v<Key>)
        return std::to_string(key);
    else
        return key.text();
}

template <class Elements, class Key, class MakeRow>
class TypedRows final : public RowSource {
public:
    TypedRows(Elements elements, Key key, MakeRow row)
        : source_(std::move(elements)), key_(std::move(key)), row_(std::move(row)) {}

    void reload() override { elements_ = shared(source_()); }
    std::size_t count() const override { return elements_ ? elements_->size() : 0; }
    std::string key(std::size_t index) const override { return keyText(std::invoke(key_, (*elements_)[index])); }

    Made make(std::size_t index) const override {
        if constexpr (std::is_invocable_v<const MakeRow&, Item<T>>) {
            Item<T> item((*elements_)[index]);
            return {row_(item), [this, item](std::size_t now) {
                        item.set((*elements_)[now]);
                        return true;
                    }};
        } else {
            auto element = std::make_shared<T>((*elements_)[index]);
            return {View(row_(*element)).keep(element), [this, element](std::size_t now) {
                        if constexpr (std::equality_comparable<T>)
                            return *element == (*elements_)[now];
                        else
                            return false;
                    }};
        }
    }

private:
    using Shared = decltype(shared(std::declval<Elements&>()()));
    using T = typename Shared::element_type::value_type;

    Elements source_;
    Key key_;
    MakeRow row_;
    Shared elements_;
};

} // namespace detail

/// `{elements, key, row}`:
/// - `elements()` returns a vector, or a shared pointer to one, which saves copying long lists.
/// - `key` is a function or member pointer that gives an element's text, number or UUID.
/// - `row` takes an `Item<T>`, and is then updated in place (hover, focus and state survive); or it takes a
///   `const T&`, and is made afresh when its element is no longer equal.
struct Rows {
    template <class Elements, class Key, class MakeRow>
    Rows(Elements elements, Key key, MakeRow row)
        : source(std::make_shared<detail::TypedRows<Elements, Key, MakeRow>>(std::move(elements), std::move(key),
                                                                             std::move(row))) {}

    std::shared_ptr<RowSource> source;
};

} // namespace ui
