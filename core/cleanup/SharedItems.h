#pragma once

#include "core/cleanup/CleanupItem.h"

#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

/// A list of cleanup items that never change and are shared, so that a copy of the list copies pointers. It reads as
/// a list of `CleanupItem`, and two lists are equal when their items are.
class SharedItems {
public:
    using Shared = std::shared_ptr<const CleanupItem>;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = CleanupItem;
        using difference_type = std::ptrdiff_t;
        using pointer = const CleanupItem*;
        using reference = const CleanupItem&;

        const_iterator() = default;
        explicit const_iterator(std::vector<Shared>::const_iterator at) : at_(at) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type offset) const { return *at_[offset]; }
        /// The item's own pointer, which keeps it alive.
        const Shared& shared() const { return *at_; }

        const_iterator& operator++() { return ++at_, *this; }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() { return --at_, *this; }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type offset) { return at_ += offset, *this; }
        const_iterator& operator-=(difference_type offset) { return at_ -= offset, *this; }
        friend const_iterator operator+(const_iterator it, difference_type offset) { return it += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator it) { return it += offset; }
        friend const_iterator operator-(const_iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
        bool operator==(const const_iterator&) const = default;
        auto operator<=>(const const_iterator&) const = default;

    private:
        std::vector<Shared>::const_iterator at_;
    };
    using iterator = const_iterator;
    using value_type = CleanupItem;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const CleanupItem&;
    using const_reference = const CleanupItem&;

    SharedItems() = default;
    /// Shares the items as they are; none may be null.
    explicit SharedItems(std::vector<Shared> items) : items_(std::move(items)) {}
    /// Shares copies of the items.
    SharedItems(const std::vector<CleanupItem>& items) {
        items_.reserve(items.size());
        for (const CleanupItem& item : items)
            items_.push_back(std::make_shared<const CleanupItem>(item));
    }

    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const CleanupItem& operator[](std::size_t position) const { return *items_[position]; }
    const CleanupItem& at(std::size_t position) const { return *items_.at(position); }
    const CleanupItem& front() const { return *items_.front(); }
    const CleanupItem& back() const { return *items_.back(); }

    const Shared& shared(std::size_t position) const { return items_[position]; }
    /// Copies of the items.
    std::vector<CleanupItem> values() const { return {begin(), end()}; }

    bool operator==(const SharedItems& other) const { return equals(other.begin(), other.end()); }
    bool operator==(const std::vector<CleanupItem>& other) const { return equals(other.begin(), other.end()); }

private:
    template <class Iterator>
    bool equals(Iterator first, Iterator last) const {
        if (static_cast<std::ptrdiff_t>(size()) != std::distance(first, last)) return false;
        for (const Shared& item : items_) {
            if (item.get() != &*first && *item != *first) return false;
            ++first;
        }
        return true;
    }

    std::vector<Shared> items_;
};
