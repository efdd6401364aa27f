#pragma once

#include "platform/system/FileDescriptor.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

/// Makes this process the only Sorrelwick that works in a folder, until it ends in whatever way. A second one would
/// take the journal of a running cleanup for one that was cut short. The lock is held on the folder itself, which
/// nobody can take from a running process by removing or replacing a file, and on the lock file in it.
class InstanceLock {
public:
    /// Why the folder isn't this process's to work in.
    struct Refusal {
        bool isHeld = false; ///< Another process holds it.
        /// Otherwise what keeps the lock from being taken, as a clause: "it is a link". Another process may then be
        /// working there all the same.
        std::string reason;

        bool operator==(const Refusal&) const = default;
    };

    static std::expected<InstanceLock, Refusal> acquire(const std::string& folder);

    /// The file that holds the lock of a folder.
    static std::string lockPath(const std::string& folder);

    /// Asks the process that holds the folder to come forward, with the token by which the desktop lets the one it
    /// started hand its turn in front on to another (XDG activation); empty when there is none.
    static void knock(const std::string& folder, std::string_view activationToken = {});

    /// Becomes readable when somebody knocks; negative when knocks can't be heard.
    int knockDescriptor() const { return door_.get(); }
    /// Nothing when nobody has knocked since the last call; else the token of the latest knock, which may be empty.
    /// Does not wait.
    std::optional<std::string> takeKnocks();

private:
    FileDescriptor folder_;
    FileDescriptor lock_;
    FileDescriptor door_;
};
