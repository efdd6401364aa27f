#include "platform/desktop/linux/DesktopWorkspace.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/Subprocess.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/UserFolders.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>

namespace {

constexpr Bus::Service fileManager{"org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                   "org.freedesktop.FileManager1"};

struct Terminal {
    std::string_view program;
    std::string_view options;  ///< What stands before the words of a command that is to be run as it is.
    std::string_view desktops; ///< Those whose own terminal it is.
};

/// In the order tried. Terminals that would join the command's words and split them anew are left out.
constexpr Terminal terminals[] = {
    {"x-terminal-emulator", "-e"},
    {"ptyxis", "--", "GNOME"},
    {"gnome-terminal", "--", "GNOME X-Cinnamon Unity"},
    {"kgx", "--", "GNOME"},
    {"konsole", "-e", "KDE"},
    {"xfce4-terminal", "-x", "XFCE"},
    {"mate-terminal", "-x", "MATE"},
    {"terminator", "-x"},
    {"alacritty", "-e"},
    {"ghostty", "-e"},
    {"kitty", "--"},
    {"foot", "--"},
    {"wezterm", "start --"},
    {"urxvt", "-e"},
    {"xterm", "-e"},
};

/// Starts the terminal that the user chose in the desktop's settings.
constexpr Terminal chosenTerminal{"xdg-terminal-exec"};

/// Shows the command, runs it, and leaves the user in a shell. The subshell and the trap keep the window open after
/// an `exit`, a mistake in the command, or Ctrl+C.
constexpr const char* script = R"(printf '$ %s\n' "$1"; trap : INT; (eval "set --; $1"); exec "${SHELL:-bash}" -i)";

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool belongsToThisDesktop(std::string_view desktops) {
    const auto current = Strings::split(environment("XDG_CURRENT_DESKTOP"), ':');
    return std::ranges::find_first_of(current, Strings::words(desktops)) != current.end();
}

constexpr std::string_view loginItemsPane = "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";
constexpr std::string_view notificationsPane = "x-apple.systempreferences:com.apple.Notifications-Settings.extension";

struct SettingsProgram {
    std::string_view desktops; ///< Whose settings they are, as `XDG_CURRENT_DESKTOP` names them.
    std::string_view command;
};

constexpr SettingsProgram autostartSettings[] = {
    {"XFCE", "xfce4-session-settings"},  {"KDE", "systemsettings kcm_autostart"},
    {"MATE", "mate-session-properties"}, {"X-Cinnamon", "cinnamon-session-properties"},
    {"LXQt", "lxqt-config-session"},
};

constexpr SettingsProgram notificationSettings[] = {
    {"GNOME", "gnome-control-center notifications"},
    {"KDE", "systemsettings kcm_notifications"},
    {"XFCE", "xfce4-notifyd-config"},
};

/// The words of the settings program of this desktop that is installed; empty for none.
std::vector<std::string> settingsCommand(std::span<const SettingsProgram> programs) {
    for (const SettingsProgram& program : programs) {
        if (!belongsToThisDesktop(program.desktops)) continue;
        auto words = Strings::words(program.command);
        if (const auto path = Subprocess::find(std::string(words.front()))) {
            std::vector<std::string> command{*path};
            command.insert(command.end(), std::next(words.begin()), words.end());
            return command;
        }
    }
    return {};
}

bool start(const std::vector<std::string>& command) {
    return !command.empty() &&
           Subprocess::startDetached(command.front(), {std::next(command.begin()), command.end()}).has_value();
}

std::vector<Terminal> terminalsByPreference() {
    std::vector<Terminal> found(std::begin(terminals), std::end(terminals));
    std::ranges::stable_partition(found,
                                  [](const Terminal& terminal) { return belongsToThisDesktop(terminal.desktops); });
    found.insert(found.begin(), chosenTerminal);
    if (const std::string_view named = environment("TERMINAL"); !named.empty()) {
        const auto known = std::ranges::find(found, Path::lastComponent(named), &Terminal::program);
        found.insert(found.begin(), {named, known == found.end() ? "-e" : known->options});
    }
    return found;
}

/// The desktop's own view of all the Trash folders, where the file manager can put items back.
constexpr const char* trashLocation = "trash:///";

/// How the file manager addresses an item that lies directly in a Trash folder: by its name in the home's Trash, and
/// as the Trash as a whole (empty) in another disk's, whose items it names in a way of its own. None outside a Trash.
std::optional<std::string> trashAddressOf(const std::string& path) {
    const std::optional<std::string> trash = TrashFolder::holding(path, UserFolders::home());
    if (!trash || Path::parent(path) != *trash) return std::nullopt;
    if (*trash != TrashFolder::ofHome(UserFolders::home())) return std::string();
    return trashLocation + Strings::percentEncoded(Path::lastComponent(path));
}

} // namespace

void DesktopWorkspace::reveal(const std::vector<std::string>& paths, Failed failed) {
    if (paths.empty()) return;
    QStringList addresses;
    std::set<std::string> folders;
    bool inTrash = false;
    for (const std::string& path : paths) {
        const std::optional<std::string> trashAddress = trashAddressOf(path);
        if (trashAddress && !trashAddress->empty()) addresses << QString::fromStdString(*trashAddress);
        if (!trashAddress) addresses << QString::fromStdString("file://" + Strings::percentEncoded(path));
        inTrash = inTrash || trashAddress.has_value();
        folders.emplace(Path::parent(path));
    }
    const Failed noFileManager = [failed](const std::string&) {
        if (failed) failed("No file manager answered, and no program is set to open folders.");
    };
    // Shown in its own folder, an item in the Trash can't be put back with the file manager; in its Trash it can.
    const auto openFolders = [this, folders, inTrash, noFileManager] {
        if (inTrash)
            return openWithOpener(trashLocation, [this, folders, noFileManager](const std::string&) {
                for (const std::string& folder : folders)
                    openWithOpener(folder, noFileManager);
            });
        for (const std::string& folder : folders)
            openWithOpener(folder, noFileManager);
    };
    const auto showTrash = [this, openFolders] {
        bus_.call(fileManager, "ShowFolders", {QStringList{trashLocation}, ""},
                  [openFolders](const QDBusMessage& answer) {
                      if (!Bus::succeeded(answer)) openFolders();
                  });
    };
    if (addresses.isEmpty()) return showTrash();
    bus_.call(fileManager, "ShowItems", {addresses, ""}, [openFolders](const QDBusMessage& answer) {
        if (!Bus::succeeded(answer)) openFolders();
    });
}

void DesktopWorkspace::open(const std::string& path, Failed failed) {
    // Anything else could be read as an option or a web address.
    if (!Path::isAbsolute(path)) {
        if (failed) failed("It has no place on this computer that a program could open.");
        return;
    }
    openWithOpener(path, [failed](const std::string& why) {
        if (failed) failed(why);
    });
}

void DesktopWorkspace::openWithOpener(const std::string& path, Failed failed) {
    std::vector<std::string> command;
    if (const auto opener = Subprocess::find("xdg-open"))
        command = {*opener, path};
    else if (const auto gio = Subprocess::find("gio"))
        command = {*gio, "open", path};
    if (command.empty()) return failed("There is no program here that opens files (xdg-open or gio).");
    // A QString would change the bytes of a name that isn't UTF-8, so such a path is handed on without an answer.
    if (!Strings::isValidUtf8(path)) {
        if (!Subprocess::startDetached(command.front(), {std::next(command.begin()), command.end()}))
            failed("The program that opens files couldn't be started.");
        return;
    }

    // The opener ends once it has handed the item on, and says by its status whether any program took it.
    auto* process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, [process, failed](int status, QProcess::ExitStatus how) {
        if (status != 0 || how != QProcess::NormalExit) failed("No program is set to open it.");
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        failed("The program that opens files couldn't be started.");
        process->deleteLater();
    });
    QStringList arguments;
    for (const std::string& argument : std::span(command).subspan(1))
        arguments << QString::fromStdString(argument);
    process->start(QString::fromStdString(command.front()), arguments);
}

bool DesktopWorkspace::hasSettingsPane(std::string_view address) const {
    if (address == loginItemsPane) return true;
    return address == notificationsPane && !settingsCommand(notificationSettings).empty();
}

bool DesktopWorkspace::openSettingsPane(std::string_view address) {
    if (address == notificationsPane) return start(settingsCommand(notificationSettings));
    if (address != loginItemsPane) return false;
    if (start(settingsCommand(autostartSettings))) return true;
    // The desktop reads the entries in this folder at login, whichever program made them.
    const std::string folder = UserFolders::configuration() + "/autostart";
    if (!Files::makeFolders(folder)) return false;
    return Subprocess::startDetached("xdg-open", {folder}).has_value() ||
           Subprocess::startDetached("gio", {"open", folder}).has_value();
}

void DesktopWorkspace::copy(const std::string& text) {
    // As bytes, so that a path which is not UTF-8 still names the same file when pasted.
    auto* contents = new QMimeData;
    contents->setData("text/plain", QByteArray::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(contents);
}

bool DesktopWorkspace::runInTerminal(const std::string& command) {
    const auto bash = Subprocess::find("bash");
    if (!bash || command.contains('\0')) return false;
    return std::ranges::any_of(terminalsByPreference(), [&](const Terminal& terminal) {
        const auto options = Strings::words(terminal.options);
        std::vector<std::string> arguments(options.begin(), options.end());
        arguments.insert(arguments.end(), {*bash, "-i", "-c", script, "bash", command});
        return Subprocess::startDetached(std::string(terminal.program), arguments, UserFolders::home()).has_value();
    });
}
