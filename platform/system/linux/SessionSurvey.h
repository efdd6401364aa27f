#pragma once

#include "platform/system/linux/DisplayState.h"
#include "platform/system/linux/InstalledApps.h"
#include "platform/system/linux/Procfs.h"

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

/// The programs that autostart entries start at login, by their executables with links resolved.
class AutostartPrograms {
public:
    /// Shared, and read again only after one of the autostart folders has changed.
    static std::shared_ptr<const AutostartPrograms> current();

    /// A user's entry takes the place of the desktop's entry of the same name, and one that is hidden or turned off
    /// starts nothing.
    AutostartPrograms(const std::string& userFolder, const std::vector<std::string>& desktopFolders);

    /// Started by one of the desktop's own entries, and by none of the user's.
    bool isTheDesktops(const std::string& executable) const { return desktops_.contains(executable); }
    bool isTheUsers(const std::string& executable) const { return users_.contains(executable); }
    /// Whether the arguments are those a user's entry starts with: exactly, or behind the interpreter that a script's
    /// first line names. An entry that runs a shell or an interpreter is told only this way.
    bool isUsersCommand(std::span<const std::string> arguments) const {
        return usersEntryStarting(arguments) != nullptr;
    }
    /// The name of the user's entry whose command these arguments are; null when there is none.
    const std::string* usersEntryStarting(std::span<const std::string> arguments) const;

private:
    struct Command {
        std::vector<std::string> words;
        std::string entryName;
    };

    std::set<std::string> desktops_;
    std::set<std::string> users_;
    std::vector<Command> usersCommands_;
};

/// Works out the place of processes in the user's session. It reads of each process only what a question needs, and
/// only once, so its answers are those of one moment.
class SessionSurvey {
public:
    explicit SessionSurvey(DisplayState displays);

    const DisplayState& displays() const { return displayState_; }

    /// Null for a process that has gone.
    const Procfs::Stat* stat(Pid pid);
    ProcessIdentity identity(Pid pid);

    /// Whether it is the desktop's own, or something that the desktop runs under, or has no readable executable.
    /// What the session starts by itself is its own too: the session manager's clients that show no window, and the
    /// programs of the desktop's autostart entries. What the user's own autostart entries start is the user's.
    bool isSessionPart(Pid pid);
    bool isServiceManager(Pid pid);

    /// The desktop's console is no terminal, and neither is the one that an app hands down to its children.
    bool hasTerminal(Pid pid);

    /// The entry that the process's executable or one of its windows matches; null when there is none.
    const DesktopEntry* entry(Pid pid);

    /// The name of the user's own autostart entry that started it; empty when none did.
    std::string autostartName(Pid pid);

    /// Whether it is the topmost process that matches its entry.
    bool isApp(Pid pid);

    /// Whether it is the app itself or one of the helpers it started.
    bool belongsToApp(Pid pid, Pid app);

    /// Whether the file it runs is a sealed memory file, or was deleted.
    bool executableIsGone(Pid pid);

private:
    struct Known {
        std::optional<std::optional<Procfs::Stat>> stat;
        std::optional<std::string> executable;
        bool executableIsGone = false;
        std::optional<const DesktopEntry*> entry;
        std::optional<std::vector<std::string>> arguments;
    };

    const std::string& executable(Pid pid);
    const std::vector<std::string>& arguments(Pid pid);
    std::uint32_t terminal(Pid pid);
    std::vector<Pid> ancestors(Pid pid);
    bool hasAncestorOnItsTerminal(Pid pid, const auto& test);
    void findDesktopConsoles();
    void findSessionTrunk();
    bool isStartedBySession(Pid pid);

    DisplayState displayState_;
    std::shared_ptr<const InstalledApps> installed_;
    std::shared_ptr<const AutostartPrograms> autostart_;
    std::unordered_map<Pid, Known> known_;
    std::set<std::uint32_t> desktopConsoles_;
    std::set<Pid> trunk_;
};

/// The process table, and the survey of the session read just after it.
struct SessionMoment {
    std::vector<Pid> pids;
    SessionSurvey survey;

    /// That of the `SystemMoment` alive on this thread, read in full the first time; or else a new one, whose displays
    /// `readDisplays` reads.
    static std::shared_ptr<SessionMoment> take(DisplayState (*readDisplays)() = DisplayState::read);
    /// That of the `SystemMoment` alive on this thread; null when there is none.
    static std::shared_ptr<SessionMoment> ifShared();
};
