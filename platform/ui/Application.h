#pragma once

#include "platform/base/Scheduler.h"
#include "platform/system/LaunchArguments.h"
#include "platform/ui/Image.h"
#include "platform/ui/Live.h"

#include <optional>
#include <span>

namespace ui {

enum class Appearance { system, light, dark };

struct ApplicationOptions {
    std::string name;
    std::string desktopFileName;
    bool offscreen = false;                ///< Needs no display, and shows nothing.
    std::vector<std::string> toolkitWords; ///< What the command line said to the toolkit.
};

/// The event loop. There is one, made before any view; it never quits by itself.
class Application {
public:
    explicit Application(const ApplicationOptions& options);
    ~Application();

    /// Whether the environment names a display; ask before making an application that is not off screen.
    static bool hasDisplay();
    /// The arguments that the toolkit takes from a command line, such as "-platform NAME" and "-session ID".
    static std::span<const LaunchOption> toolkitOptions();
    static Application& shared();

    int run();
    void exit(int status = 0);

    /// Backed by the event loop and threads that quitting does not wait for.
    Scheduler& scheduler();
    /// Runs the action whenever the descriptor has something to read. It must stay open from now on.
    void watch(int descriptor, Action action);

    void setAppearance(Appearance appearance);
    /// What the desktop prefers, when it says; otherwise `Appearance::system` follows the palette.
    void setSystemPrefersDark(std::optional<bool> dark);
    void setIcon(const Image& icon);
    /// Without animations every change is complete at once. They are off when off screen.
    void setAnimates(bool animates);
    bool animates() const;

    /// Whether one of the windows is the active one. Observed.
    bool isActive() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

/// Whether the dark appearance is in effect. Observed.
bool isDark();

} // namespace ui
