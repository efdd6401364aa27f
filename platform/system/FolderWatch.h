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
    using Changed = std::function<void()>;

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
