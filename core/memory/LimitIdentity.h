#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

/// A running program described so that a limit finds it again after a restart or an update.
struct LimitIdentity {
    /// What the program was started with could not be read.
    struct Unknown {
        std::string reason;
        bool operator==(const Unknown&) const = default;
    };
    /// The program wrote a title of its own over its command line.
    struct Renamed {
        bool operator==(const Renamed&) const = default;
    };
    using Vagueness = std::variant<Unknown, Renamed>;

    std::string key;                    ///< The key that a limit set on this program gets.
    std::vector<std::string> olderKeys; ///< The keys that earlier versions of the rules gave it.
    bool isPrecise = false;             ///< The key singles the program out, so a limit may stop it.
    std::optional<std::string> name;    ///< The name of the file it was started from.
    std::optional<std::string> command; ///< Its command line as shell text, when that was read whole.
    std::optional<std::string> folder;  ///< The folder it runs in.
    std::optional<Vagueness> vagueness; ///< Why the identity is not precise.

    bool operator==(const LimitIdentity&) const = default;
};
