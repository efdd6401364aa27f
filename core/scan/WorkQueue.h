#pragma once

#include "core/scan/FileTree.h"
#include "platform/system/Files.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct WalkFolder;

/// A folder waiting to be read: a name in the folder above, which stays in memory as long as it waits.
struct WorkItem {
    std::shared_ptr<WalkFolder> parent; ///< None for the scan's root.
    std::uint32_t nameStart = 0;        ///< In the parent's `subfolderNames`.
    std::uint32_t nameLength = 0;
    FileIdentity listedAs; ///< As the folder above listed it.
    NodeId node = FileTree::root;
    std::size_t topFolder = 0; ///< Among the root's subfolders that are entered, the one it is or lies under.
    int depth = 0;
};

/// The stack of folders that a scan's workers share. Last in, first out keeps it short and the kernel's caches warm.
class WorkQueue {
public:
    explicit WorkQueue(WorkItem root) : stack_{std::move(root)} {}

    /// The next folder. Waits while others may still add some; nothing once the walk is over or cancelled.
    std::optional<WorkItem> pop();

    /// Reports a popped folder as read, and takes over the subfolders it turned up, leaving the list empty.
    void finish(std::vector<WorkItem>& subfolders);

    void cancel();

    /// Whether the walk is over or cancelled, waiting for that at most `patience`.
    bool waitUntilOver(std::chrono::milliseconds patience);

private:
    bool isOver() const { return cancelled_ || pending_ == 0; }
    void announceEnd();

    std::mutex lock_;
    std::condition_variable workArrived_;
    std::condition_variable ended_;
    std::vector<WorkItem> stack_;
    std::size_t pending_ = 1; ///< Folders waiting or being read.
    bool cancelled_ = false;
};
