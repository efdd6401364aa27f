#include "tests/support/ScratchHome.h"

#include "platform/base/Path.h"
#include "platform/system/UserFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const ScratchHome* currentHome = nullptr;

struct Variable {
    const char* name;
    const char* folder;
};

constexpr Variable variables[] = {
    {"HOME", "home/u"},
    {"XDG_DATA_HOME", "home/u/.local/share"},
    {"XDG_STATE_HOME", "home/u/.local/state"},
    {"XDG_CONFIG_HOME", "home/u/.config"},
    {"XDG_CACHE_HOME", "cache"},
    {"XDG_RUNTIME_DIR", "run"},
};

[[noreturn]] void refuse(const char* reason) {
    std::fprintf(stderr, "Refusing to run: %s\n", reason);
    std::_Exit(EXIT_FAILURE);
}

/// Leaves the deleting to the system's tools, which cope with any depth, stop at mounts, and are not under test.
void deleteTree(const std::string& root) {
    const char* script =
        R"(r() { rm -rf --one-file-system -- "$0"; }; r 2>/dev/null || { chmod -R u+rwx -- "$0"; r; })";
    const char* arguments[] = {"sh", "-c", script, root.c_str(), nullptr};
    const char* environment[] = {"PATH=/usr/bin:/bin", nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(arguments),
                    const_cast<char**>(environment)) == 0)
        waitpid(child, nullptr, 0);
}

} // namespace

ScratchHome::ScratchHome() {
    char name[] = "/tmp/sorrelwick-XXXXXX";
    if (!mkdtemp(name)) refuse("no temporary folder could be made.");
    root_ = std::filesystem::canonical(name);
    home_ = root_ + "/home/u";
    std::filesystem::create_directories(home_);
    chmod(name, 0755);
    mkdir((root_ + "/run").c_str(), 0700);

    for (const auto& [variable, folder] : variables)
        setenv(variable, Path::append(root_, folder).c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + root_ + "/run/no-bus").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    UserFolders::reload();
    if (!Path::isInside(UserFolders::data(), root_)) refuse("the Trash lies outside the temporary home.");
    currentHome = this;
}

ScratchHome::~ScratchHome() {
    currentHome = nullptr;
    deleteTree(root_);
}

const ScratchHome& ScratchHome::current() {
    if (!currentHome) refuse("there is no temporary home.");
    return *currentHome;
}
