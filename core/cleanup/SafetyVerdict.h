#pragma once

#include <optional>
#include <string>

/// Whether something may be removed, with what the user is told about it.
class SafetyVerdict {
public:
    /// Allowed.
    SafetyVerdict() = default;

    static SafetyVerdict allowed() { return {}; }
    /// May be removed; the text is shown first.
    static SafetyVerdict warning(std::string text) { return {false, std::move(text)}; }
    /// Is never removed; the text says why.
    static SafetyVerdict blocked(std::string text) { return {true, std::move(text)}; }

    bool isAllowed() const { return !text_; }
    bool isWarning() const { return text_ && !blocks_; }
    bool isBlocked() const { return blocks_; }

    /// The text of a warning or a block.
    const std::optional<std::string>& message() const { return text_; }

    bool operator==(const SafetyVerdict&) const = default;

private:
    SafetyVerdict(bool blocks, std::string text) : blocks_(blocks), text_(std::move(text)) {}

    bool blocks_ = false;
    std::optional<std::string> text_;
};
