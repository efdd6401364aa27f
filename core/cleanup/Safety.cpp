#include "core/cleanup/Safety.h"

#include "core/cleanup/FinderICloudSetting.h"
#include "core/cleanup/SafetyTables.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Files.h"
#include "platform/system/ProtectedPlaces.h"
#include "platform/system/UserFolders.h"
#include "platform/system/Volumes.h"
#include "platform/system/Wording.h"

#include <deque>

namespace Safety {
namespace {

using Text = std::optional<std::string>;

/// Like `Path::isAtOrInside` for paths in normal form, but it looks at the one byte that rules out most first.
bool isWithin(std::string_view path, std::string_view folder) {
    return (path.size() == folder.size() || (path.size() > folder.size() && path[folder.size()] == '/')) &&
           path.starts_with(folder);
}

bool isWithinAny(std::string_view path, std::span<const std::string_view> folders) {
    return std::ranges::any_of(folders, [&](std::string_view folder) { return isWithin(path, folder); });
}

/// A volume's root, or the folder that holds such roots.
bool isWholeDisk(std::string_view path) {
    if (const auto root = Volumes::rootOf(path)) return root->size() == path.size();
    constexpr std::size_t deepestHolder = 3;
    return std::size_t(std::ranges::count(path, '/')) <= deepestHolder && Volumes::rootOf(std::string(path) + "/x");
}

/// The rules that go by a single component, wherever it stands.
Text blockOnComponents(std::string_view path) {
    if (path.ends_with("/.git") || path.contains("/.git/")) return "This is a Git repository's history.";
    for (std::size_t dot = path.find('.'); dot != std::string_view::npos; dot = path.find('.', dot + 1)) {
        const std::size_t end = std::min(path.find('/', dot), path.size());
        if (!contains(libraryPackages, Strings::trimmed(path.substr(dot, end - dot), "."))) continue;
        return end == path.size() ? "A media library. Manage it in its app (Photos, Music, TV, iMovie, Final Cut)."
                                  : "Inside a media library. Removing files here would damage the library.";
    }
    return std::nullopt;
}

bool isOfRunningUser(const std::string& home) {
    const auto status = Files::status(home);
    return status && status->owner == Files::currentUser();
}

/// The tables spelled out for one home folder, so that a verdict only compares. `path` is always in the compared
/// form: normal and lower-cased.
class Rules {
public:
    explicit Rules(std::string_view givenHome) : given_(givenHome), exactHome_(normalize(givenHome, givenHome)) {
        for (const auto folder : criticalFolders)
            essential_.insert(compared(folder));
        for (const auto folder : criticalHomeFolders)
            essential_.insert(inHome(folder));
        for (const auto& folder : ProtectedPlaces::essential(exactHome_))
            essential_.insert(compared(folder));

        for (const auto prefix : blockedSystemPrefixes)
            addSystemPrefix(prefix);
        for (const auto prefix : ProtectedPlaces::system())
            addSystemPrefix(prefix);

        for (const auto& [subpath, text] : blockedHomeSubpaths)
            addPrivate(Path::append(exactHome_, subpath), text);
        for (const auto& [path, kind] : ProtectedPlaces::secrets(exactHome_)) {
            addPrivate(path, kind == ProtectedPlaces::Secret::Kind::passwords ? passwordsText : keysText);
        }
        for (const auto name : cloudSyncFolders)
            cloudFolders_.emplace_back(inHome(name), name);
    }

    /// The system's places of a home follow the folders the environment names for it, which a test may change.
    bool areFor(std::string_view givenHome) const { return given_ == givenHome && dataFolder_ == UserFolders::data(); }

    SafetyVerdict verdict(std::string_view givenPath) const {
        const std::string exactPath = normalize(givenPath, given_);
        const std::string path = Unicode::lowercased(exactPath);
        // A path that can't be stored as text could never be put back.
        const bool isText = Strings::isValidUtf8(givenPath) && !givenPath.contains('\0');
        if (!isText || !Path::isAbsolute(path) || isWithin(path, "/.vol")) {
            return SafetyVerdict::blocked("Not a valid path.");
        }

        Text text = blockAsEssential(path);
        if (!text) text = blockAsProtected(path, Path::isInside(exactPath, exactHome_));
        if (!text) text = blockAsHolder(path);
        if (!text) text = blockInLibraryFolder(path);
        if (!text) text = blockOnComponents(path);
        if (!text && !ownProgram_.empty() && isWithin(path, ownProgram_)) text = "This is Sorrelwick itself.";
        if (text) return SafetyVerdict::blocked(std::move(*text));

        text = warning(path);
        return text ? SafetyVerdict::warning(std::move(*text)) : SafetyVerdict::allowed();
    }

private:
    struct SystemPrefix {
        std::string path;
        std::string_view shown;
        bool holdsHome = false; ///< Then it doesn't apply inside the home, or nothing there could be cleaned.
    };

    struct PrivateFolder {
        std::string path;
        std::string exactPath; ///< As the table spells it, to look for it on the disk.
        std::string shown;
        std::string_view text;
    };

    std::string compared(std::string_view path) const { return Unicode::lowercased(normalize(path, given_)); }

    std::string inHome(std::string_view subpath) const {
        return Unicode::lowercased(Path::append(exactHome_, subpath));
    }

    void addSystemPrefix(std::string_view prefix) {
        systemPrefixes_.push_back({compared(prefix), prefix, isWithin(exactHome_, prefix)});
    }

    void addPrivate(const std::string& path, std::string_view text) {
        const auto subpath = Path::relativeTo(path, exactHome_);
        privateFolders_.push_back({compared(path), path, subpath ? Path::append("~", *subpath) : path, text});
    }

    /// Whether the path lies in a folder of the users' folder that isn't this home, which is another user's.
    bool isInOtherUsersHome(std::string_view path) const {
        const auto rest = Strings::afterPrefix(path, usersFolder_ + "/");
        return rest && !rest->empty() && !isWithin(path, home_) && !isWithin(home_, path);
    }

    Text blockAsEssential(std::string_view path) const {
        if (essential_.contains(path) || ProtectedPlaces::isPartOfMountTrash(path))
            return "This is an essential folder.";
        if (isWholeDisk(path)) return "This is a whole disk.";
        if (isWithin(home_, path)) return "This folder contains your home folder.";
        return std::nullopt;
    }

    Text blockAsProtected(std::string_view path, bool isInsideHome) const {
        for (const SystemPrefix& prefix : systemPrefixes_) {
            if (!isWithin(path, prefix.path) || (prefix.holdsHome && isInsideHome)) continue;
            if (isWithinAny(path, allowedExceptions) || Volumes::rootOf(path)) break;
            if (isInOtherUsersHome(path)) {
                return path.find('/', usersFolder_.size() + 1) == path.npos
                           ? "This is another user's home folder. It's protected."
                           : "It's in another user's home folder. It's protected.";
            }
            return Wording::local("Part of macOS or a system tool. It's protected.");
        }
        if (isWithinAny(path, builtInApps)) return Wording::local("Built into macOS.");
        for (const PrivateFolder& folder : privateFolders_) {
            if (isWithin(path, folder.path)) return Wording::local(folder.text);
        }
        return std::nullopt;
    }

    /// Names only a protected folder that is there: a holder of none has nothing to protect. Only the few folders
    /// around protected ones come this far, so looking at the disk stays cheap.
    Text blockAsHolder(std::string_view path) const {
        for (const PrivateFolder& folder : privateFolders_) {
            if (isWithin(folder.path, path) && Files::exists(folder.exactPath))
                return "It contains " + folder.shown + ". " + Wording::local(folder.text);
        }
        for (const SystemPrefix& prefix : systemPrefixes_) {
            if (!isWithin(prefix.path, path) || !Files::exists(std::string(prefix.shown))) continue;
            return "It contains " + std::string(prefix.shown) + Wording::local(", which is part of macOS.");
        }
        return std::nullopt;
    }

    Text blockInLibraryFolder(std::string_view path) const {
        if (!isWithin(path, libraryFolder_)) return std::nullopt;
        const std::string_view rest = path.substr(libraryFolder_.size());
        const auto inBackups = Strings::afterPrefix(rest, "/application support/mobilesync/backup/");
        if (inBackups && inBackups->contains('/')) {
            return "Inside an iPhone or iPad backup. Remove the whole backup instead, or the backup stops working.";
        }
        if (rest.starts_with("/preferences/com.apple.") || isWithin(rest, "/preferences/byhost")) {
            return Wording::local("macOS settings.");
        }
        return std::nullopt;
    }

    Text warning(std::string_view path) const {
        for (const auto& [folder, name] : cloudFolders_) {
            const auto rest = Strings::afterPrefix(path, folder);
            if (!rest || !(rest->empty() || rest->starts_with('/') || rest->starts_with(' '))) continue;
            return "This folder syncs with " + name +
                   ". Removing it here removes it from the cloud and your other devices too.";
        }
        if (isOwnHome_) {
            for (const std::string& name : FinderICloudSetting::shared().folders()) {
                if (!isWithin(path, inHome(name))) continue;
                return "Your " + name +
                       " folder syncs with iCloud Drive. Removing this here removes it from iCloud Drive and your "
                       "other devices too.";
            }
        }
        if (path.ends_with(".app")) return "This removes the app.";
        return std::nullopt;
    }

    const std::string given_;
    const std::string exactHome_;
    const std::string dataFolder_ = UserFolders::data();

    const std::string home_ = Unicode::lowercased(exactHome_);
    /// The file manager's setting that syncs folders is that of the user whose home it is.
    const bool isOwnHome_ = isOfRunningUser(exactHome_);
    const std::string libraryFolder_ = inHome("Library");
    const std::string usersFolder_ = compared(UserFolders::homes());
    const std::string ownProgram_ = Unicode::lowercased(ProtectedPlaces::ownProgram());
    StringSet essential_;
    std::vector<SystemPrefix> systemPrefixes_;
    std::vector<PrivateFolder> privateFolders_;
    std::vector<std::pair<std::string, std::string>> cloudFolders_;
};

} // namespace

SafetyVerdict verdict(std::string_view path, std::string_view home) {
    thread_local std::optional<Rules> rules;
    if (!rules || !rules->areFor(home)) rules.emplace(home);
    return rules->verdict(path);
}

std::expected<Resolved, Unresolved> resolve(std::string_view path) {
    constexpr int mostLinks = 40;
    const std::uint32_t user = Files::currentUser();
    const std::string standard = Path::standardized(path);
    if (!Path::isAbsolute(standard)) return std::unexpected(Errno{EINVAL});

    std::deque<std::string> ahead;
    const auto take = [&](std::string_view text) {
        std::vector<std::string> names;
        for (const std::string_view name : Path::components(text))
            names.emplace_back(name);
        ahead.insert(ahead.begin(), names.begin(), names.end());
    };
    take(Path::parent(standard));

    std::string folder;
    int links = 0;
    while (!ahead.empty()) {
        const std::string name = std::move(ahead.front());
        ahead.pop_front();
        if (name == "." || name.empty()) continue;
        if (name == "..") {
            folder = folder.empty() ? folder : std::string(Path::parent(folder));
            if (folder == "/") folder.clear();
            continue;
        }
        std::string next = folder + '/' + name;
        const auto item = Files::status(next);
        if (!item) return std::unexpected(item.error());
        if (item->isLink()) {
            if (++links > mostLinks) return std::unexpected(Errno{ELOOP});
            if (item->owner != user && item->owner != 0) return std::unexpected(ForeignLink{std::move(next)});
            const auto target = Files::readLink(next);
            if (!target) return std::unexpected(target.error());
            if (Path::isAbsolute(*target)) folder.clear();
            take(*target);
            continue;
        }
        if (!item->isFolder()) return std::unexpected(Errno{ENOTDIR});
        folder = std::move(next);
    }

    const std::string resolvedFolder = folder.empty() ? "/" : folder;
    const auto status = Files::status(resolvedFolder);
    if (!status) return std::unexpected(status.error());
    return Resolved{Path::append(resolvedFolder, Path::lastComponent(standard)), status->identity()};
}

std::expected<std::string, Unresolved> canonicalPath(std::string_view path) {
    auto resolved = resolve(path);
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    return std::move(resolved->path);
}

} // namespace Safety
