#pragma once

#include "core/python/Requirement.h"

#include <cstddef>
#include <stop_token>
#include <string_view>

namespace PythonRecords {

/// What one judgement may still use in time and memory. Project files can multiply their own entries (groups, extras,
/// sources, includes), so a limit on their size bounds neither. The budget is far beyond what a real project needs.
/// Once it is spent, or a stop is requested, every charge is refused and all that was worked out is incomplete.
class Budget {
public:
    explicit Budget(std::stop_token stop = {}) : stop_(std::move(stop)) {}

    bool isSpent() const { return left_ == 0 || stop_.stop_requested(); }

    /// Charges for looking at `bytes` bytes.
    bool spend(std::size_t bytes);
    /// Charges for holding on to `bytes` bytes.
    bool keep(std::size_t bytes);
    bool keep(const Requirement& requirement);
    /// Charges for taking `text` apart, into pieces that may be as short as a character.
    bool split(std::string_view text);

    /// Appends as much as the budget allows.
    void append(Requirements& list, Requirement requirement);
    void append(Requirements& list, const Requirements& more);

private:
    std::stop_token stop_;
    std::size_t left_ = 256'000'000;
};

} // namespace PythonRecords
