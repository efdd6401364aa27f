#include "platform/system/linux/InstalledApps.h"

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
#include <set>
#include <span>

namespace {

constexpr std::string_view programFolders[] = {"/usr/lib/", "/usr/lib64/"};

/// Where Flatpak and Snap put the entries of the apps they install, which a session may leave out of XDG_DATA_DIRS.
std::vector<std::string> exportFolders() {
    return {UserFolders::data() + "/flatpak/exports/share", "/var/lib/flatpak/exports/share", "/var/lib/snapd/desktop"};
}

std::vector<std::string> applicationFolders() {
    const char* shared = std::getenv("XDG_DATA_DIRS");
    std::vector<std::string> folders{UserFolders::data() + "/applications"};
    const auto add = [&](std::string_view folder) {
        std::string applications = Path::append(folder, "applications");
        if (folder.starts_with('/') && !contains(folders, applications)) folders.push_back(std::move(applications));
    };
    for (const std::string_view folder :
         Strings::split(shared && *shared ? shared : "/usr/local/share:/usr/share", ':'))
        add(Path::standardized(folder));
    for (const std::string& folder : exportFolders())
        add(folder);
    return folders;
}

/// Adds the entries of the folder and of the folders directly in it, but none whose name was met before.
void collect(const std::string& folder, const std::string& prefix, std::set<std::string>& met,
             std::vector<DesktopEntry>& entries) {
    auto names = Files::names(folder).value_or(std::vector<std::string>());
    std::ranges::sort(names);
    for (const std::string& name : names) {
        const std::string path = Path::append(folder, name);
        if (!RunningApps::isAppEntry(name)) {
            if (prefix.empty()) collect(path, name + '-', met, entries);
        } else if (met.insert(prefix + name).second) {
            if (auto entry = DesktopEntry::read(path)) entries.push_back(std::move(*entry));
        }
    }
}

/// The command without a leading "env NAME=value".
std::span<const std::string> ownWords(const DesktopEntry& entry) {
    std::span words(entry.command);
    if (Path::lastComponent(words.front()) == "env") {
        do
            words = words.subspan(1);
        while (!words.empty() && words.front().contains('='));
    }
    return words;
}

bool isScript(const std::string& path) {
    const auto file = Files::openFile(path);
    return file && Files::readUpTo(*file, 2) == "#!";
}

} // namespace

std::shared_ptr<const InstalledApps> InstalledApps::current() {
    struct Cache {
        std::mutex lock;
        std::vector<std::pair<std::string, Date>> changes;
        std::shared_ptr<const InstalledApps> apps;
    };
    // Never destroyed: a sample may still be running while the program exits.
    static auto& cache = *new Cache;

    const std::vector<std::string> folders = applicationFolders();
    decltype(Cache::changes) changes;
    for (const std::string& folder : folders)
        changes.emplace_back(folder, Files::statusFollowingLinks(folder).value_or(FileStatus()).modified);

    const std::scoped_lock guard(cache.lock);
    if (changes != cache.changes) {
        cache.apps = std::make_shared<const InstalledApps>(folders);
        cache.changes = std::move(changes);
    }
    return cache.apps;
}

InstalledApps::InstalledApps(const std::vector<std::string>& folders) {
    std::set<std::string> met;
    for (const std::string& folder : folders)
        collect(folder, "", met, entries_);
    // The first entry to claim a key keeps it. An app's main entry is in the menus and has the plainest command.
    std::ranges::stable_sort(
        entries_, {}, [](const DesktopEntry& entry) { return std::pair(!entry.isInMenus, ownWords(entry).size()); });

    for (std::size_t number = 0; number < entries_.size(); ++number)
        byWindowClass_.emplace(Strings::asciiLowercased(entries_[number].windowClass), number);
    for (std::size_t number = 0; number < entries_.size(); ++number)
        byWindowClass_.emplace(Strings::asciiLowercased(entries_[number].id()), number);
    for (std::size_t number = 0; number < entries_.size(); ++number)
        indexProgram(number);
}

void InstalledApps::indexProgram(std::size_t number) {
    const auto words = ownWords(entries_[number]);
    // In "launcher run thing" the program is only the way to the app.
    const auto isOption = [](const std::string& word) { return word.starts_with('-'); };
    if (words.empty() || !std::ranges::all_of(words.subspan(1), isOption)) return;
    const auto found = Subprocess::find(words.front());
    const std::string program = found ? Files::realPath(*found).value_or("") : "";
    if (program.empty() || ProgramLookup::runsOtherPrograms(program)) return;

    const std::string name(Path::lastComponent(words.front()));
    byWindowClass_.emplace(Strings::asciiLowercased(name), number);
    if (!entries_[number].isInMenus) return;
    if (isScript(program))
        byScriptName_.emplace(name, number);
    else
        byExecutable_.emplace(program, number);
}

const DesktopEntry* InstalledApps::withExecutable(const std::string& path) const {
    if (const DesktopEntry* entry = entryAt(byExecutable_, path)) return entry;
    // Browsers are packaged as a script that starts the real program in a folder of the same name.
    for (const std::string_view folder : programFolders) {
        if (path.starts_with(folder) && !ProgramLookup::runsOtherPrograms(path)) {
            const std::string_view inside = std::string_view(path).substr(folder.size());
            return entryAt(byScriptName_, inside.substr(0, inside.find('/')));
        }
    }
    return nullptr;
}

const DesktopEntry* InstalledApps::withID(std::string_view id) const {
    return firstWhere(entries_,
                      [&](const DesktopEntry& entry) { return Strings::equalIgnoringAsciiCase(entry.id(), id); });
}

const DesktopEntry* InstalledApps::withWindowClass(const std::string& className) const {
    return entryAt(byWindowClass_, className);
}

const DesktopEntry* InstalledApps::entryAt(const Index& index, std::string_view key) const {
    const auto found = index.find(key);
    return key.empty() || found == index.end() ? nullptr : &entries_[found->second];
}
