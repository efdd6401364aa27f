#pragma once

#include "core/findings/Finding.h"

/// A run of findings inside a group, in the order their producer gave them.
struct FindingSection {
    std::string id;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<Date> date;
    std::vector<Finding> findings;

    std::int64_t bytes() const;

    bool operator==(const FindingSection&) const = default;
};

/// One card or block on a screen.
struct FindingGroup {
    std::string id;
    std::string title;
    std::string symbol;
    std::string explanation;
    std::vector<FindingSection> sections;

    /// Copies of the findings of all sections, in section order.
    std::vector<Finding> findings() const;
    std::int64_t bytes() const;
    /// True when no section holds a finding.
    bool isEmpty() const;

    bool operator==(const FindingGroup&) const = default;
};

/// What one analysis found, in display order. Sums are computed on every call.
struct Report {
    std::vector<FindingGroup> groups;

    Report() = default;
    /// Keeps the groups that hold a finding, whole and in their order.
    explicit Report(std::vector<FindingGroup> candidates);

    /// Copies of all findings, in group, section and finding order.
    std::vector<Finding> findings() const;
    std::int64_t bytes() const;
    std::int64_t recommendedBytes() const;
    std::int64_t selectableBytes() const;
};
