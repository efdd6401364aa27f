#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Tells when the entries of some folders change: a name comes, goes or is renamed, by any program. It watches the
/// folders themselves, not what lies deeper. `changed` runs on a thread of the watch's own, at most once for a burst
/// of changes that it reads at once; it must only hand the news on. Nothing runs after the watch is destroyed.
class FolderWatch {
public:
    /// What a burst changed.
    struct Changes {
        /// The paths of the entries that came, went or were renamed, each as often as it changed.
        std::vector<std::string> paths;
        /// Anything may have changed: the system lost count, or a watched folder itself went or was moved.
        bool isEverything = false;

        /// Adds what a later burst changed.
        void add(Changes later);
        bool operator==(const Changes&) const = default;
    };
    using Changed = std::function<void(Changes)>;

    /// A watch that does nothing when this system can't watch; folders that don't exist are passed over.
    FolderWatch(std::vector<std::string> folders, Changed changed);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    /// The folders that are being watched, in the order given.
    const std::vector<std::string>& watched() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
