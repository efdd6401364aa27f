#pragma once

#include "platform/system/FileDescriptor.h"

#include <optional>
#include <string>

/// Makes this process the only Sorrelwick that works in a folder, until it ends in whatever way. A second one would
/// take the journal of a running cleanup for one that was cut short.
class InstanceLock {
public:
    /// None when another process holds the folder. Where no lock can be made, no journal can be written either, and
    /// the answer is a lock that guards nothing.
    static std::optional<InstanceLock> acquire(const std::string& folder);

    /// Asks the process that holds the folder to come forward.
    static void knock(const std::string& folder);

    /// Becomes readable when somebody knocks; negative when knocks can't be heard.
    int knockDescriptor() const { return door_.get(); }
    /// Whether anybody has knocked since the last call. Does not wait.
    bool takeKnocks();

private:
    FileDescriptor lock_;
    FileDescriptor door_;
};
