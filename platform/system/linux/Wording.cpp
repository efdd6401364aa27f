
#include "platform/system/Wording.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <array>

namespace Wording {
namespace {

struct Rewording {
    std::string_view there;
    std::string_view here;
};

/// Sentences that mean something else here, or name a way that this system has not. Matched whole.
// clang-format off
constexpr Rewording sentences[] = {
    {"Sorrelwick needs Full Disk Access to empty the Trash. You can also empty it in Finder.",
     "Sorrelwick isn't allowed to empty the Trash. You can also empty it in the file manager."},
    {"macOS blocked this. Allow Sorrelwick in System Settings → Privacy & Security → Full Disk Access (and App "
     "Management, for apps), then try again.",
     "The system didn't allow it: it may belong to another user, or lie on a disk mounted read-only."},
    {"No permission. It may belong to macOS or another user — try removing it in Finder.",
     "No permission. It may belong to the system or another user — try removing it in the file manager."},
    {"It's locked (Finder → Get Info → Locked).",
     "It's locked: its immutable attribute is set (lsattr shows it, and chattr -i clears it as root)."},
    {"Something inside it is locked (Finder → Get Info → Locked).",
     "Something inside it is locked: its immutable attribute is set (lsattr shows it, and chattr -i clears it as "
     "root)."},
    {"Partly deleted — some files inside are locked (Finder → Get Info → Locked).",
     "Partly deleted — some files inside are locked: their immutable attribute is set (lsattr shows it)."},
    {"give Sorrelwick access to it (Full Disk Access, or the place in Settings)",
     "make it readable for you"},
    {"Apps that open at login are in System Settings → General → Login Items.",
     "Apps that open at login are in this desktop's autostart settings."},
    {"Open Login Items", "Open Autostart Settings"},
    {"Background programs macOS starts at login or startup (Apple's own aren't listed). Turning one off stops it "
     "and keeps it from starting again, until you turn it back on here. System-wide ones need your password.",
     "Background programs launchd starts at login or startup (the system's own aren't listed). Turning one off "
     "stops it and keeps it from starting again, until you turn it back on here. System-wide ones need your "
     "password."},
    {"Old macOS & system files", "Old system files"},
    {"Installer files (.dmg, .pkg, .xip) in your Downloads folder. Once an app is installed you rarely need its "
     "installer.",
     "Packages (.deb, .rpm) and disk images (.iso) in your Downloads folder. Once a program is installed you rarely "
     "need its package."},
    {"macOS installers, old update downloads and other things macOS leaves behind after upgrades or deleted "
     "accounts. Most belong to the system: the app shows where they are, and Finder asks for your password to remove "
     "them.",
     "Installers, old update downloads and other things the system leaves behind after upgrades or deleted accounts. "
     "Most belong to the system: the app shows where they are, and removing them needs an administrator's "
     "password."},
    {". Use Finder instead.", ". Use the file manager instead."},
    // What the startup disk's own figures hold beyond its files and volumes.
    {"Recovery, snapshots & other", "File system bookkeeping & other"},
    {"The recovery system, APFS snapshots (for example Time Machine's local snapshots) and file system bookkeeping.",
     "What the file system keeps for itself, such as its journal and the tables of its files, and what no scan can "
     "see."},
    // Pieces that go after a colon.
    {"macOS said “", "the system said “"},
    {"macOS didn't answer within ", "the system didn't answer within "},
    {"macOS reported error ", "the system reported error "},
    {"macOS manages it, so it's left alone", "the system manages it, so it's left alone"},
    {"macOS didn't pass the request to quit on", "the system didn't pass the request to quit on"},
    {"Save your work, then choose Restart from the Apple menu.", "Save your work, then restart the computer."},
    {"Space Finder doesn't show", "Space the file manager doesn't show"},
    {"Memory history is recorded while Sorrelwick is open. Keep it in the menu bar (see Memory limits below) to "
     "record around the clock.",
     "Memory history is recorded while Sorrelwick is open. Keep it in the tray (see Memory limits below) to record "
     "around the clock."},
    {" Many apps keep a hidden window open, which macOS doesn't tell apart from a minimized one: such an app counts "
     "as in use, so for it this limit can only tell you.",
     " Many apps keep a hidden window open, which the system doesn't tell apart from a minimized one: such an app "
     "counts as in use, so for it this limit can only tell you."},
    {"Things you don't see: apps without windows, menu bar apps, helpers of closed apps, background agents and "
     "programs — {} together{}. Parts of macOS aren't listed.",
     "Things you don't see: apps without windows, tray apps, helpers of closed apps, background agents and "
     "programs — {} together{}. Parts of your desktop session aren't listed."},
    // Places, page texts and legend entries that name what this desktop has not: iCloud, Mail, Messages, Safari,
    // simulators, device backups and the Library folder.
    {"Mail, Messages & Trash", "Trash"},
    {"Also Safari, Photos and device backups.", "What you moved to the Trash."},
    {"App caches, logs, old downloads and installers, device backups and other clutter that builds up over time.",
     "App caches, logs, old downloads and installers and other clutter that builds up over time."},
    {"Build folders, package caches, simulators and old tool versions. Items marked Safe are downloaded or generated "
     "by your tools and come back when you need them; check the ones marked Review first.",
     "Build folders, package caches and old tool versions. Items marked Safe are downloaded or generated by your "
     "tools and come back when you need them; check the ones marked Review first."},
    {"Desktop, Documents, Downloads, iCloud Drive and other cloud-synced folders.",
     "Your Desktop, Documents and Downloads folders."},
    {"Your Pictures, Music and Movies folders, including the Photos library.",
     "Your Pictures, Music and Videos folders."},
    {"Developer tools, SDKs, simulators, package caches and project build folders.",
     "Developer tools, SDKs, package caches and project build folders."},
    {"Settings and data apps keep in your Library folder.", "Settings and data apps keep in ~/.config and ~/.local."},
    {"Remove apps together with everything they keep in your Library folder, and clean up what uninstalled apps left "
     "behind.",
     "Find the settings, data and caches that uninstalled apps left behind, and clean them up."},
    {"Allow Full Disk Access to include the Trash, Mail and device backups",
     "Allow access to every file to include the Trash"},
    // A terminal is the user's own terminal program here.
    {"Run this in Terminal?", "Run this in a terminal?"},
    {"Test running this in Terminal?", "Test running this in a terminal?"},
    {"Run in Terminal", "Run in a Terminal"},
    {"Run in Terminal…", "Run in a Terminal…"},
    {"Couldn't open Terminal. The command was copied instead — paste it into Terminal.",
     "Couldn't open a terminal. The command was copied instead — paste it into a terminal."},
    // Moving to the Trash and saving the History: the data folder and mounted disks as they are named here.
    {"Sorrelwick isn't allowed to write to its folder in Application Support, or a file there is locked",
     "Sorrelwick isn't allowed to write to its data folder, or a file there is locked"},
    {"Another disk is connected at this folder, so it can't be moved to the Trash. Eject that disk first.",
     "Another disk is mounted at this folder, so it can't be moved to the Trash. Unmount that disk first."},
};

/// Names of places and things, replaced wherever they stand, in this order: the longer first.
constexpr Rewording words[] = {
    {"Show System Ones in Finder", "Show System Ones in File Manager"},
    {"Show in Finder", "Show in File Manager"},
    {"Open System Settings", "Open Desktop Settings"},
    {"System Settings", "this desktop's settings"},
    {"Full Disk Access", "access to every file"},
    {"Login Items", "autostart settings"},
    {"Finder", "the file manager"},
    {"macOS update", "system update"},
    {"macOS upgrade", "system upgrade"},
    {"macOS installation", "system installation"},
    {"macOS settings", "system settings"},
    {"a macOS", "a system"},
    {"macOS", "the system"},
    {"Apple's apps", "the system's apps"},
    {"Apple's", "the system's"},
    {"this Mac", "this computer"},
    {"your Mac", "your computer"},
    {"Your Mac", "Your computer"},
    {"a Mac", "a computer"},
    {"Menu Bar", "Tray"},
    {"menu bar", "tray"},
    {"menu-bar", "tray"},
    {"⌘", "Ctrl+"},
    // What this desktop has in their place.
    {"your Library folder", "your settings and data folders"},
    {"Quick Look", "Preview"},
    {"a new Terminal window", "a new terminal window"},
    {"a Terminal window", "a terminal window"},
    {"another Space", "another workspace"},
};
// clang-format on

/// What every text that the tables change holds; the rest is passed through at once.
constexpr std::array triggers = {"Finder", "macOS", "Mac", "Apple", "⌘", "enu bar", "enu Bar", "enu-bar", "Settings",
                                 "Login Items", "Full Disk Access", ".pkg",
                                 // Those of the rows for what this desktop has not.
                                 "Mail, Messages", "Safari", "device backups", "simulators", "iCloud", "Movies folders",
                                 "Library folder", "Quick Look", "Terminal", "another Space",
                                 // Of the rows for the Trash and the History.
                                 "Application Support", "Eject",
                                 // Of the startup disk's hidden parts.
                                 "Recovery, snapshots", "APFS"};

bool isWordCharacter(char character) {
    return Strings::isAsciiAlphanumeric(character) || character == '_';
}

/// Whether what stands at `at` begins a sentence, so that a replacement there takes a capital letter.
bool beginsSentence(std::string_view text, std::size_t at) {
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\n'))
        --at;
    if (at == 0) return true;
    const char before = text[at - 1];
    return before == '.' || before == '!' || before == '?';
}

std::string capitalized(std::string_view text) {
    std::string result(text);
    if (!result.empty() && result.front() >= 'a' && result.front() <= 'z') result.front() -= 'a' - 'A';
    return result;
}

std::string replacedWords(std::string_view text) {
    std::string result(text);
    for (const Rewording& word : words) {
        const bool isWord = isWordCharacter(word.there.front()) && isWordCharacter(word.there.back());
        for (std::size_t at = result.find(word.there); at != result.npos; at = result.find(word.there, at)) {
            const std::size_t end = at + word.there.size();
            if (isWord && ((at > 0 && isWordCharacter(result[at - 1])) ||
                           (end < result.size() && isWordCharacter(result[end])))) {
                at = end;
                continue;
            }
            const std::string here = beginsSentence(result, at) ? capitalized(word.here) : std::string(word.here);
            result.replace(at, word.there.size(), here);
            at += here.size();
        }
    }
    return result;
}

} // namespace

std::string local(std::string_view text) {
    if (std::ranges::none_of(triggers, [&](std::string_view trigger) { return text.contains(trigger); }))
        return std::string(text);
    const auto sentence = std::ranges::find(sentences, text, &Rewording::there);
    return sentence != std::end(sentences) ? std::string(sentence->here) : replacedWords(text);
}

} // namespace Wording
