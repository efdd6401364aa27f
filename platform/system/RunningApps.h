#pragma once

#include "platform/system/Processes.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// How an app shows itself: with windows of its own, only in the menu bar, or not at all.
enum class ActivationPolicy { regular, accessory, prohibited };

/// One running app. It stands for that very run: nothing done to it reaches a later owner of its process ID.
struct RunningApplication {
    ProcessIdentity process;
    /// What the user calls it; may be empty.
    std::string name;
    std::optional<std::string> bundleID;
    /// The file or folder that stands for the installed app, and that `RunningApps::open` takes.
    std::string bundlePath;
    ActivationPolicy policy = ActivationPolicy::regular;
    /// False where its windows lie on a display that passes no other program's request to close them, as a Wayland
    /// session does: then it can't be asked to quit.
    bool takesCloseRequests = true;

    Pid pid() const { return process.pid; }
    bool operator==(const RunningApplication&) const = default;
};

/// The user's apps. Everything here may be called from any thread.
namespace RunningApps {

/// A fresh reading, without the calling process and without the parts of the session itself.
std::vector<RunningApplication> all();

/// The app whose main process this is. Cheap enough to ask for every row of a list: it may answer from a reading
/// made within the last second, but never with an app that has ended.
std::optional<RunningApplication> find(Pid pid);

bool isTerminated(const RunningApplication& app);

/// Asks the app to quit as its own Quit command would, so that it can ask about unsaved work.
/// False when it can't be asked.
bool terminate(const RunningApplication& app);

/// Ends the app at once; unsaved work is lost. False when it couldn't be done.
bool forceTerminate(const RunningApplication& app);

/// Starts the app, detached from this program. The error is a sentence for the user.
std::expected<void, std::string> open(const std::string& bundlePath);

/// Whether the path is a file that describes an app. Such a path is never the system's, wherever it lies.
bool isAppEntry(std::string_view path);

/// The name or the path of the app's icon, when it has one.
std::optional<std::string> iconName(const std::string& bundlePath);

} // namespace RunningApps
