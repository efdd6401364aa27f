#pragma once

#include "core/scan/Place.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>

/// The guard that every read of a user's path outside the scan asks first. It starts closed to all privacy places
/// and to all other volumes but that of the home folder it is asked about. It keeps the user's answers, and no
/// home. Safe on any thread.
class PlaceGate {
public:
    struct Resolution {
        enum class Kind {
            path,    ///< `path` holds the absolute path with every link resolved.
            missing, ///< A component does not exist, or is no folder where one is needed.
            blocked, ///< The gate refused a step.
            unknown, ///< Any other failure, such as a loop of links.
        };
        Kind kind = Kind::unknown;
        std::string path;

        bool isPath() const { return kind == Kind::path; }
        bool operator==(const Resolution&) const = default;
    };

    static PlaceGate& shared();

    /// May this path be read? Answered from its text alone.
    bool mayTouch(std::string_view path, const std::string& home) const;

    /// Follows the path's links as `realpath` does, asking `mayTouch` before each look at the disk.
    Resolution resolve(std::string_view path, const std::string& home) const;

    /// The absolute path without ".", "..", repeated or trailing "/", lookup aliases and the data volume's prefix.
    /// By text alone; letter case is kept.
    static std::string normalize(std::string_view path);

    void update(std::set<Place> allowed, bool fullDiskAccess);

    /// Opens the volume that is or holds `path` for the rest of the run. Harmless for a path on the startup disk.
    void allowVolume(std::string_view path);

private:
    /// Whether the path lies on a volume that is neither allowed nor the home's.
    bool isOtherVolume(std::string_view path, std::string_view home) const;

    mutable std::mutex lock_;
    std::set<Place> allowed_;
    bool fullDiskAccess_ = false;
    std::set<std::string, std::less<>> volumes_;
};
