#include "platform/desktop/linux/DesktopWorkspace.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Subprocess.h"
#include "platform/system/UserFolders.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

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

bool belongsToThisDesktop(const Terminal& terminal) {
    const auto current = Strings::split(environment("XDG_CURRENT_DESKTOP"), ':');
    return std::ranges::find_first_of(current, Strings::words(terminal.desktops)) != current.end();
}

std::vector<Terminal> terminalsByPreference() {
    std::vector<Terminal> found(std::begin(terminals), std::end(terminals));
    std::ranges::stable_partition(found, belongsToThisDesktop);
    found.insert(found.begin(), chosenTerminal);
    if (const std::string_view named = environment("TERMINAL"); !named.empty()) {
        const auto known = std::ranges::find(found, Path::lastComponent(named), &Terminal::program);
        found.insert(found.begin(), {named, known == found.end() ? "-e" : known->options});
    }
    return found;
}

} // namespace

void DesktopWorkspace::reveal(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    QStringList addresses;
    std::set<std::string> folders;
    for (const std::string& path : paths) {
        addresses << QString::fromStdString("file://" + Strings::percentEncoded(path));
        folders.emplace(Path::parent(path));
    }
    bus_.call(fileManager, "ShowItems", {addresses, ""}, [this, folders](const QDBusMessage& answer) {
        if (Bus::succeeded(answer)) return;
        for (const std::string& folder : folders)
            open(folder);
    });
}

void DesktopWorkspace::open(const std::string& path) {
    // Anything else could be read as an option or a web address.
    if (!Path::isAbsolute(path)) return;
    if (!Subprocess::startDetached("xdg-open", {path})) (void)Subprocess::startDetached("gio", {"open", path});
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
