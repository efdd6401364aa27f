#include "platform/system/ProtectedPlaces.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"
#include "platform/system/TrashFolder.h"
#include "platform/system/UserFolders.h"

namespace ProtectedPlaces {
namespace {

constexpr std::string_view systemFolders[] = {
    "/boot", "/lib",  "/lib32", "/lib64", "/libx32",     "/proc",     "/sys",
    "/run",  "/root", "/snap",  "/nix",   "/lost+found", "/swapfile", "/swap.img",
};

constexpr std::string_view essentialFolders[] = {"/tmp", "/srv", "/mnt", "/media"};

/// The last two are user folders, protected also where no setting names them.
constexpr std::string_view essentialHomeFolders[] = {
    ".local", ".local/share", ".local/state", ".cache", ".var", "snap", "Templates", "Videos",
};

constexpr std::string_view passwordFoldersInData[] = {"keyrings", "kwalletd"};

constexpr std::size_t largestUserDirsFile = 64 * 1024;

/// The folder of settings, the counterpart of the Mac's preferences folder in the home.
std::string settingsFolder(const std::string& home) {
    return home == UserFolders::home() ? UserFolders::configuration() : home + "/.config";
}

/// The folders named in lines such as `XDG_DOWNLOAD_DIR="$HOME/Téléchargements"`.
std::vector<std::string> userFolders(const std::string& home) {
    const std::string text = Files::read(settingsFolder(home) + "/user-dirs.dirs", largestUserDirsFile).value_or("");

    std::vector<std::string> folders;
    for (const std::string_view line : Strings::lines(text)) {
        const auto setting = Strings::cut(Strings::trimmed(line), "=");
        if (!setting || !setting->before.starts_with("XDG_")) continue;
        const std::string folder = Strings::replaced(Strings::trimmed(setting->after, "\""), "\\", "");
        if (const auto inHome = Strings::afterPrefix(folder, "$HOME/")) {
            folders.push_back(Path::append(home, *inHome));
        } else if (Path::isAbsolute(folder)) {
            folders.push_back(folder);
        }
    }
    return folders;
}

/// Where the data folder really lies, which a link or a setting may have moved.
std::string dataFolder(const std::string& home) {
    return std::string(Path::parent(Path::parent(TrashFolder::ofHome(home))));
}

} // namespace

std::span<const std::string_view> system() {
    return systemFolders;
}

std::vector<std::string> essential(const std::string& home) {
    std::vector<std::string> folders = userFolders(home);
    for (const std::string_view folder : essentialFolders)
        folders.emplace_back(folder);
    for (const std::string_view folder : essentialHomeFolders)
        folders.push_back(Path::append(home, folder));
    folders.push_back(settingsFolder(home));
    const std::string data = dataFolder(home);
    for (const std::string_view part : {"", "Trash", "Trash/files", "Trash/info"}) {
        folders.push_back(Path::append(data, part));
    }
    return folders;
}

bool isPartOfMountTrash(std::string_view path) {
    if (path.ends_with("/files") || path.ends_with("/info")) path = Path::parent(path);
    const std::size_t beforeUser = path.find_last_not_of("0123456789") + 1;
    const std::string_view head = path.substr(0, beforeUser);
    return beforeUser < path.size() && (head.ends_with("/.trash-") || head.ends_with("/.trash/"));
}

std::vector<Secret> secrets(const std::string& home) {
    std::vector<Secret> found = {
        {Path::append(home, ".password-store"), Secret::Kind::passwords},
        {Path::append(home, ".pki"), Secret::Kind::keys},
    };
    for (const std::string& data : {Path::append(home, ".local/share"), dataFolder(home)}) {
        for (const std::string_view folder : passwordFoldersInData) {
            found.push_back({Path::append(data, folder), Secret::Kind::passwords});
        }
    }
    return found;
}

std::string ownProgram() {
    return Files::realPath("/proc/self/exe").value_or("");
}

} // namespace ProtectedPlaces
