#pragma once

#include "platform/system/Processes.h"

#include <optional>
#include <string>
#include <vector>

/// Tells from the kernel's table of sockets who serves and who uses the X and Wayland displays of this machine.
/// That needs no help from a display, so it also works for those that list no windows.
namespace DisplaySockets {

/// One of the user's processes at one end of a display's socket.
struct Holder {
    Pid pid = 0;
    /// The name of the socket.
    std::string display;
    bool isServer = false;
};

/// Nothing when the kernel doesn't tell.
std::optional<std::vector<Holder>> holders();

/// The clients that `holders` misses because their sockets lie in a network namespace of their own, as in a sandbox.
/// All processes of such a namespace count.
std::vector<Holder> isolatedClients();

/// The socket of the Wayland display this program was started on.
std::optional<std::string> ownWaylandSocket();

} // namespace DisplaySockets
