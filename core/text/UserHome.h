#pragma once

#include <cstdint>
#include <string>

/// Whose files the engines work on: made once, in `main` or by a test for a home of its own, and handed down to every
/// engine that reads, guards or records the user's places. No engine keeps one or guesses it.
struct UserHome {
    std::string path;       ///< The home folder: absolute, free of links, without a trailing "/".
    std::string data;       ///< Sorrelwick's own data folder, which holds the History and its journals.
    std::uint32_t user = 0; ///< The user whose home it is.

    /// The running user's, as the environment names it.
    static UserHome ofThisProcess();

    bool operator==(const UserHome&) const = default;
};
