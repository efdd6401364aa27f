#pragma once

#include "core/python/Accounting.h"

namespace PythonRecords {

/// An extra or dependency group that would bring missing packages, but that the listing's tool can't be asked for.
struct Part {
    bool isExtra = false;
    std::string name;
    Names brings;
};

/// A further requirements file that would bring missing packages, but that pip would stop at.
struct UnreadableCondition {
    std::string file;
    std::string condition;
};

struct Settlement {
    Names missing; ///< Installed, and not accounted for.
    std::vector<Part> unaskable;
    std::optional<UnreadableCondition> unreadable;
};

/// Holds a listing against the environment. While packages are missing it asks for those of the listing's extras and
/// groups, and for pip those of the other requirements files, that bring some; the listing is changed to say so.
Settlement settle(Listing& listing, Accounting& accounting);

} // namespace PythonRecords
