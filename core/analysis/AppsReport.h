#pragma once

#include "core/findings/Report.h"

/// An app bundle in the scanned tree, with the data it keeps in the Library folder.
struct InstalledApp {
    std::string name;
    std::optional<std::string> bundleID;
    std::optional<std::string> version;
    std::string path;
    std::int64_t appBytes = 0;
    std::vector<Finding> data; ///< Largest first.
    std::optional<Date> lastUsed;
    bool canRemove = true; ///< False when the safety rules block the bundle.

    const std::string& id() const { return path; }
    std::int64_t dataBytes() const;
    std::int64_t totalBytes() const;
    bool isAppleApp() const;
    /// What uninstalling moves to the Trash: the bundle, then `data`.
    std::vector<Finding> uninstallFindings() const;

    bool operator==(const InstalledApp&) const = default;
};

/// An app bundle known on this computer, in the scanned tree or not.
struct KnownApp {
    std::string path;
    std::string name;
    std::optional<std::string> bundleID;

    bool operator==(const KnownApp&) const = default;
};

struct AppsReport {
    std::vector<InstalledApp> apps; ///< Largest `totalBytes` first.
    FindingGroup leftovers;         ///< Library data that no app seems to use.
    std::vector<KnownApp> known;
};
