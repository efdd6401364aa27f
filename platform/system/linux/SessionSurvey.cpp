#include "platform/system/linux/SessionSurvey.h"

#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/RunningApps.h"
#include "platform/system/Subprocess.h"
#include "platform/system/UserFolders.h"
#include "platform/system/linux/ProgramLookup.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <span>

#include <linux/major.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr std::size_t mostAncestors = 256;
constexpr std::size_t mostArguments = 512;
constexpr unsigned firstSerialLine = 64;

/// Packaged programs that a session can't do without, and that nothing else gives away.
// clang-format off
constexpr std::string_view sessionPrograms[] = {
    // Service manager and bus
    "systemd", "dbus-daemon", "dbus-broker", "dbus-broker-launch", "dbus-launch", "dbus-run-session",
    // Session managers and their settings daemons
    "gnome-session-binary", "ksmserver", "plasma_session", "startplasma-x11", "startplasma-wayland", "xfce4-session",
    "mate-session", "cinnamon-session", "cinnamon-session-binary", "lxsession", "lxqt-session", "cosmic-session",
    "xfsettingsd", "mate-settings-daemon", "kded5", "kded6", "kglobalaccel5", "xinit",
    // Display servers and desktop shells
    "Xorg", "Xwayland", "gnome-shell", "mutter", "plasmashell", "kwin_x11", "kwin_wayland", "kwin_wayland_wrapper",
    "cinnamon", "budgie-wm", "budgie-panel", "xfwm4", "xfce4-panel", "xfdesktop", "mate-panel", "lxqt-panel", "weston",
    "sway", "swaybar", "swaybg", "waybar", "Hyprland", "labwc", "wayfire", "niri", "cosmic-comp", "cosmic-panel",
    // Audio
    "pipewire", "pipewire-pulse", "pipewire-media-session", "wireplumber", "pulseaudio",
    // Input methods
    "ibus-daemon", "fcitx", "fcitx5", "uim-xim",
    // Keyrings
    "gnome-keyring-daemon", "kwalletd5", "kwalletd6", "ksecretd",
    // Screen lockers
    "xscreensaver", "xfce4-screensaver", "mate-screensaver", "light-locker", "xss-lock", "xsecurelock", "i3lock",
    "slock", "swaylock", "swayidle", "hyprlock", "hypridle",
    // Sandboxes: they have no window themselves, but ending one ends the app inside
    "bwrap", "firejail", "xdg-dbus-proxy",
};
// clang-format on

/// Session managers, which start the desktop's parts and then the autostart entries as their children.
constexpr std::string_view sessionManagers[] = {
    "xfce4-session",    "gnome-session-binary",    "ksmserver", "plasma_session", "mate-session",
    "cinnamon-session", "cinnamon-session-binary", "lxsession", "lxqt-session",   "cosmic-session",
};

bool isVirtualConsole(std::uint32_t device) {
    return major(device) == TTY_MAJOR && minor(device) < firstSerialLine;
}

std::vector<std::string> desktopAutostartFolders() {
    const char* shared = std::getenv("XDG_CONFIG_DIRS");
    std::vector<std::string> folders;
    for (const std::string_view folder : Strings::split(shared && *shared ? shared : "/etc/xdg", ':')) {
        if (folder.starts_with('/')) folders.push_back(Path::append(Path::standardized(folder), "autostart"));
    }
    return folders;
}

/// The words of the command that is started in the end: `env` and its settings start the rest.
std::span<const std::string> startedWords(const DesktopEntry& entry) {
    std::span<const std::string> words(entry.command);
    if (Path::lastComponent(words.front()) == "env") {
        do
            words = words.subspan(1);
        while (!words.empty() && words.front().contains('='));
    }
    return words;
}

/// The program an entry starts; none for a shell or an interpreter, which says nothing about what they run.
std::optional<std::string> programOf(const DesktopEntry& entry) {
    const std::span<const std::string> words = startedWords(entry);
    if (words.empty()) return std::nullopt;
    const auto found = Subprocess::find(words.front());
    if (!found) return std::nullopt;
    auto program = Files::realPath(*found);
    if (!program || ProgramLookup::runsOtherPrograms(*program)) return std::nullopt;
    return std::move(*program);
}

/// The entries' file names, sorted.
std::vector<std::string> entryNames(const std::string& folder) {
    auto names = Files::names(folder).value_or(std::vector<std::string>());
    std::erase_if(names, [](const std::string& name) { return !RunningApps::isAppEntry(name); });
    std::ranges::sort(names);
    return names;
}

} // namespace

std::shared_ptr<const AutostartPrograms> AutostartPrograms::current() {
    struct Cache {
        std::mutex lock;
        std::vector<std::pair<std::string, Date>> changes;
        std::shared_ptr<const AutostartPrograms> programs;
    };
    // Never destroyed: a sample may still be running while the program exits.
    static auto& cache = *new Cache;

    const std::string userFolder = UserFolders::configuration() + "/autostart";
    const std::vector<std::string> desktopFolders = desktopAutostartFolders();
    decltype(Cache::changes) changes;
    for (const std::string& folder : desktopFolders)
        changes.emplace_back(folder, Files::statusFollowingLinks(folder).value_or(FileStatus()).modified);
    changes.emplace_back(userFolder, Files::statusFollowingLinks(userFolder).value_or(FileStatus()).modified);

    const std::scoped_lock guard(cache.lock);
    if (!cache.programs || changes != cache.changes) {
        cache.programs = std::make_shared<const AutostartPrograms>(userFolder, desktopFolders);
        cache.changes = std::move(changes);
    }
    return cache.programs;
}

AutostartPrograms::AutostartPrograms(const std::string& userFolder, const std::vector<std::string>& desktopFolders) {
    std::set<std::string> met;
    using Commands = std::vector<Command>;
    const auto add = [&](const std::string& folder, std::set<std::string>& programs, Commands* commands) {
        for (const std::string& name : entryNames(folder)) {
            if (!met.insert(name).second) continue;
            const auto entry = DesktopEntry::read(Path::append(folder, name));
            if (!entry || !entry->startsAtLogin) continue;
            if (auto program = programOf(*entry)) programs.insert(std::move(*program));
            if (const auto words = startedWords(*entry); commands && !words.empty())
                commands->push_back({{words.begin(), words.end()}, entry->name});
        }
    };
    add(userFolder, users_, &usersCommands_);
    for (const std::string& folder : desktopFolders)
        add(folder, desktops_, nullptr);
    for (const std::string& program : users_)
        desktops_.erase(program);
}

const std::string* AutostartPrograms::usersEntryStarting(std::span<const std::string> arguments) const {
    const auto found = std::ranges::find_if(usersCommands_, [&](const Command& command) {
        const std::vector<std::string>& words = command.words;
        if (arguments.size() < words.size()) return false;
        // A script's interpreter comes first, with the script's path where the command named the script.
        const auto tail = arguments.last(words.size());
        return Path::lastComponent(tail.front()) == Path::lastComponent(words.front()) &&
               std::ranges::equal(tail.subspan(1), std::span(words).subspan(1)) &&
               (arguments.size() == words.size() || tail.front().starts_with('/'));
    });
    return found == usersCommands_.end() ? nullptr : &found->entryName;
}

SessionSurvey::SessionSurvey(DisplayState displays)
    : displayState_(std::move(displays)), installed_(InstalledApps::current()),
      autostart_(AutostartPrograms::current()) {
    findDesktopConsoles();
    findSessionTrunk();
}

void SessionSurvey::findDesktopConsoles() {
    for (const Pid pillar : displayState_.pillars) {
        if (const std::uint32_t device = terminal(pillar); isVirtualConsole(device)) desktopConsoles_.insert(device);
    }
    const char* number = std::getenv("XDG_VTNR");
    const auto console = Strings::wholeNumber<unsigned>(number ? number : "");
    if (console && !displayState_.pillars.empty())
        desktopConsoles_.insert(static_cast<std::uint32_t>(makedev(TTY_MAJOR, *console)));
}

void SessionSurvey::findSessionTrunk() {
    trunk_ = displayState_.otherServers;
    for (const Pid pillar : displayState_.pillars) {
        trunk_.insert(pillar);
        for (const Pid ancestor : ancestors(pillar))
            trunk_.insert(ancestor);
    }
    for (const Pid ancestor : ancestors(::getpid())) {
        if (!hasTerminal(ancestor) && !displayState_.mayHaveWindow(ancestor)) trunk_.insert(ancestor);
    }
}

const Procfs::Stat* SessionSurvey::stat(Pid pid) {
    auto& stat = known_[pid].stat;
    if (!stat) stat.emplace(Procfs::stat(pid));
    return *stat ? &**stat : nullptr;
}

const std::string& SessionSurvey::executable(Pid pid) {
    Known& known = known_[pid];
    if (!known.executable) {
        std::string target = Procfs::link(pid, "exe");
        known.executableIsGone = Procfs::isDeleted(target);
        known.executable = Procfs::withoutDeletedMark(std::move(target));
    }
    return *known.executable;
}

const std::vector<std::string>& SessionSurvey::arguments(Pid pid) {
    auto& arguments = known_[pid].arguments;
    if (!arguments) arguments = Procfs::parseArguments(Procfs::read(pid, "cmdline"), mostArguments).arguments;
    return *arguments;
}

bool SessionSurvey::executableIsGone(Pid pid) {
    executable(pid);
    return known_[pid].executableIsGone;
}

ProcessIdentity SessionSurvey::identity(Pid pid) {
    const Procfs::Stat* found = stat(pid);
    return {pid, found ? found->startStamp : 0, executable(pid), found ? found->imageStamp : 0};
}

std::uint32_t SessionSurvey::terminal(Pid pid) {
    const Procfs::Stat* found = stat(pid);
    return found && !desktopConsoles_.contains(found->terminal) ? found->terminal : 0;
}

/// The parent first.
std::vector<Pid> SessionSurvey::ancestors(Pid pid) {
    std::vector<Pid> line;
    for (auto* found = stat(pid); found && found->parent > 0 && line.size() < mostAncestors; found = stat(line.back()))
        line.push_back(found->parent);
    return line;
}

/// A terminal of its own sets a process apart from those above it: what runs in a terminal window is not that app.
bool SessionSurvey::hasAncestorOnItsTerminal(Pid pid, const auto& test) {
    std::uint32_t own = terminal(pid);
    for (const Pid ancestor : ancestors(pid)) {
        if (own != 0 && terminal(ancestor) != own) return false;
        if (test(ancestor)) return true;
        own = terminal(ancestor);
    }
    return false;
}

bool SessionSurvey::isSessionPart(Pid pid) {
    const std::string& path = executable(pid);
    return path.empty() || trunk_.contains(pid) ||
           (Processes::isPackaged(path) && contains(sessionPrograms, Path::lastComponent(path))) ||
           isStartedBySession(pid);
}

bool SessionSurvey::isStartedBySession(Pid pid) {
    const std::string& path = executable(pid);
    if (terminal(pid) != 0 || autostart_->isTheUsers(path)) return false;
    if (autostart_->isTheDesktops(path)) return true;
    // A client that shows a window may be an app that the session restored, which stays the user's.
    const Procfs::Stat* found = stat(pid);
    return found && found->parent > 0 && contains(sessionManagers, Path::lastComponent(executable(found->parent))) &&
           displayState_.isComplete && !displayState_.mayHaveWindow(pid) && !autostart_->isUsersCommand(arguments(pid));
}

bool SessionSurvey::isServiceManager(Pid pid) {
    const Procfs::Stat* found = stat(pid);
    return found && found->name == "systemd";
}

bool SessionSurvey::hasTerminal(Pid pid) {
    return terminal(pid) != 0 &&
           (isApp(pid) || !hasAncestorOnItsTerminal(pid, [&](Pid above) { return isApp(above); }));
}

const DesktopEntry* SessionSurvey::entry(Pid pid) {
    auto& entry = known_[pid].entry;
    if (entry) return *entry;
    entry = installed_->withExecutable(executable(pid));
    for (const X11Window& window : displayState_.windows) {
        for (const std::string& className : window.classNames) {
            if (!*entry && window.info.owner == pid) entry = installed_->withWindowClass(className);
        }
    }
    return *entry;
}

std::string SessionSurvey::autostartName(Pid pid) {
    const std::string* name = autostart_->usersEntryStarting(arguments(pid));
    return name ? *name : "";
}

bool SessionSurvey::isApp(Pid pid) {
    const DesktopEntry* own = entry(pid);
    return own && !isSessionPart(pid) &&
           !hasAncestorOnItsTerminal(pid, [&](Pid above) { return entry(above) == own && !isSessionPart(above); });
}

bool SessionSurvey::belongsToApp(Pid pid, Pid app) {
    std::vector<Pid> line = ancestors(pid);
    line.insert(line.begin(), pid);
    const auto head = std::ranges::find_if(line, [&](Pid member) { return isApp(member) || hasTerminal(member); });
    return head != line.end() && *head == app;
}
