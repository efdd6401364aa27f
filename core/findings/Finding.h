#pragma once

#include "platform/base/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// How much thought removing a finding needs. Ordered: safe < review < manual.
enum class Tier {
    safe,   ///< May be recommended.
    review, ///< Selectable, never recommended.
    manual, ///< Never selectable: listed so that the user knows of it.
};

/// What removing a finding means.
enum class CleanupAction {
    moveToTrash, ///< Its paths are moved to the Trash.
    emptyTrash,  ///< It stands for the contents of the Trash, which are deleted for good.
};

/// The words under which tiers and actions are stored, and the way back. Only the exact words are accepted.
std::string_view rawText(Tier tier);
std::string_view rawText(CleanupAction action);
std::optional<Tier> tierFromText(std::string_view text);
std::optional<CleanupAction> cleanupActionFromText(std::string_view text);

/// One removable thing: a folder, a file, an app, the contents of the Trash.
/// Producers write `Finding::make({.id = ..., ...})`, which keeps the two flags honest.
struct Finding {
    std::string id; ///< Its identity, beginning with a kind prefix ("cache:", "large:" ...).
    std::string title;
    std::optional<std::string> subtitle; ///< A second line, usually where the thing lies.
    std::vector<std::string> paths;      ///< The absolute paths that removal acts on; may be empty.
    std::int64_t bytes = 0;              ///< The space that removal frees.
    std::optional<Date> date;
    Tier tier = Tier::review;
    bool recommended = false;               ///< Proposed for removal; implies safe and selectable.
    std::optional<std::string> note;        ///< A short badge text.
    std::optional<std::string> explanation; ///< Why it is listed and what removal does.
    std::optional<std::string> command;     ///< The owning tool's own command for cleaning it up.
    std::vector<std::string> bundleIDs;     ///< The apps it belongs to.
    std::optional<std::string> iconPath;    ///< The path whose icon the screens show.
    CleanupAction action = CleanupAction::moveToTrash;
    bool allowsSelection = true;         ///< The user may tick it; implies paths and a tier other than manual.
    std::vector<std::string> sharedWith; ///< The names of other apps that use or may use what it removes.

    /// Returns `fields` with `allowsSelection` and `recommended` switched off where tier or paths forbid them.
    static Finding make(Finding fields);

    bool isSelectable() const { return allowsSelection; }

    bool operator==(const Finding&) const = default;
};

/// The space that removing all of them frees.
std::int64_t totalBytes(const std::vector<Finding>& findings);

/// Puts the largest first; findings of equal size keep their order.
void sortLargestFirst(std::vector<Finding>& findings);
/// The same, equal sizes in the order of their first paths: for findings in the order of a folder listing, which
/// differs from one file system to another.
void sortLargestFirstThenByPath(std::vector<Finding>& findings);
