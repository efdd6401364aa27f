#pragma once

#include "core/cleanup/CleanupRecord.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

/// The records of a session, which copies of it share until one of them changes them: so a copy of a session with
/// ten thousand records costs a pointer. It reads as a `std::vector<CleanupRecord>`, and whatever may change it first
/// copies the records that another copy still reads.
///
/// Copies may go to other threads; each copy is for one thread at a time, as a vector would be.
class CleanupRecords {
public:
    using Vector = std::vector<CleanupRecord>;
    using value_type = CleanupRecord;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = CleanupRecord&;
    using const_reference = const CleanupRecord&;
    using iterator = Vector::iterator;
    using const_iterator = Vector::const_iterator;

    CleanupRecords() = default;
    CleanupRecords(Vector records)
        : records_(records.empty() ? nullptr : std::make_shared<Vector>(std::move(records))) {}
    CleanupRecords(std::initializer_list<CleanupRecord> records) : CleanupRecords(Vector(records)) {}

    const Vector& values() const { return records_ ? *records_ : none(); }
    operator const Vector&() const { return values(); }
    /// The records to change, which this copy alone holds.
    Vector& edit() {
        if (!records_) {
            records_ = std::make_shared<Vector>();
        } else if (records_.use_count() != 1) {
            records_ = std::make_shared<Vector>(*records_);
        } else {
            // Whatever the last other copy read comes before this copy's changes.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *records_;
    }
    /// The records themselves, taken from this copy, which is left empty.
    Vector take() {
        Vector taken;
        if (records_.use_count() == 1) {
            taken = std::move(edit());
        } else if (records_) {
            taken = *records_;
        }
        records_.reset();
        return taken;
    }

    const_iterator begin() const { return values().begin(); }
    const_iterator end() const { return values().end(); }
    iterator begin() { return edit().begin(); }
    iterator end() { return edit().end(); }
    std::size_t size() const { return values().size(); }
    bool empty() const { return values().empty(); }
    const CleanupRecord& operator[](std::size_t index) const { return values()[index]; }
    CleanupRecord& operator[](std::size_t index) { return edit()[index]; }
    const CleanupRecord& at(std::size_t index) const { return values().at(index); }
    CleanupRecord& at(std::size_t index) { return edit().at(index); }
    const CleanupRecord& front() const { return values().front(); }
    CleanupRecord& front() { return edit().front(); }
    const CleanupRecord& back() const { return values().back(); }
    CleanupRecord& back() { return edit().back(); }

    void push_back(CleanupRecord record) { edit().push_back(std::move(record)); }
    template <class... Arguments>
    CleanupRecord& emplace_back(Arguments&&... arguments) {
        return edit().emplace_back(std::forward<Arguments>(arguments)...);
    }
    void pop_back() { edit().pop_back(); }
    template <class Iterator>
    iterator insert(const_iterator at, Iterator first, Iterator last) {
        const auto offset = at - values().begin();
        Vector& records = edit();
        return records.insert(records.begin() + offset, first, last);
    }
    void resize(std::size_t count) { edit().resize(count); }
    void reserve(std::size_t count) { edit().reserve(count); }
    void shrink_to_fit() {
        if (records_ && records_.use_count() == 1) records_->shrink_to_fit();
    }
    void clear() { records_.reset(); }

    /// Whether both copies read the same records.
    bool isSharedWith(const CleanupRecords& other) const { return records_ && records_ == other.records_; }

    bool operator==(const CleanupRecords& other) const {
        return records_ == other.records_ || values() == other.values();
    }
    bool operator==(const Vector& other) const { return values() == other; }

private:
    static const Vector& none() {
        static const Vector empty;
        return empty;
    }

    std::shared_ptr<Vector> records_; ///< None while there are no records.
};
