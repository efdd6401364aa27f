#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

/// Where launchd keeps a job: among the user's agents, the system's daemons, or the user's other domain.
enum class LaunchDomain { user, system, background };

std::string_view rawValue(LaunchDomain domain);
std::optional<LaunchDomain> launchDomain(std::string_view rawValue);

/// How launchctl names the domain: "gui/501", "system" or "user/501".
std::string target(LaunchDomain domain);

/// One launchd job.
struct LaunchJobRef {
    std::string label;
    LaunchDomain domain = LaunchDomain::user;

    /// How launchctl names the job: "gui/501/com.example.agent".
    std::string serviceTarget() const;

    bool isApples() const { return label.starts_with("com.apple."); }

    /// A JSON object with "label" and "domain". Decoding needs both.
    std::string encoded() const;
    static std::optional<LaunchJobRef> decoded(std::string_view json);

    bool operator==(const LaunchJobRef&) const = default;
};

/// What came of changing a launchd job.
struct LaunchOutcome {
    /// A failure that turned out harmless.
    enum class Note { wasNotRunning, wasAlreadyRunning };

    /// Only when it succeeded.
    std::optional<Note> note;
    /// Why it failed: a clause without capital or full stop.
    std::optional<std::string> failure;

    static LaunchOutcome done(std::optional<Note> note = {}) { return {.note = note}; }
    static LaunchOutcome failed(std::string reason) { return {.failure = std::move(reason)}; }

    bool succeeded() const { return !failure; }
    bool operator==(const LaunchOutcome&) const = default;
};

/// "it wasn't running" or "it was already running".
std::string_view text(LaunchOutcome::Note note);
