#pragma once

#include <functional>
#include <memory>

/// Tells when a file system is mounted or unmounted, as a disk that is plugged in or ejected. `changed` runs on a
/// thread of the watch's own, once for each change that it reads; it must only hand the news on. Nothing runs after
/// the watch is destroyed.
class MountWatch {
public:
    using Changed = std::function<void()>;

    /// A watch that does nothing when this system can't watch.
    explicit MountWatch(Changed changed);
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};
