#include "platform/system/Windows.h"
#include "platform/system/Wording.h"

#include <gmock/gmock.h>

using namespace testing;

namespace {

TEST(Wording, SaysSentencesAndNamesOfPlacesAsThisSystemDoes) {
    const std::pair<const char*, const char*> cases[] = {
        // Whole sentences that mean another thing here.
        {"Sorrelwick needs Full Disk Access to empty the Trash. You can also empty it in Finder.",
         "Sorrelwick isn't allowed to empty the Trash. You can also empty it in the file manager."},
        {"It's locked (Finder → Get Info → Locked).",
         "It's locked: its immutable attribute is set (lsattr shows it, and chattr -i clears it as root)."},
        {"Save your work, then choose Restart from the Apple menu.", "Save your work, then restart the computer."},
        {"Installer files (.dmg, .pkg, .xip) in your Downloads folder. Once an app is installed you rarely need its "
         "installer.",
         "Packages (.deb, .rpm) and disk images (.iso) in your Downloads folder. Once a program is installed you "
         "rarely need its package."},
        {"Recovery, snapshots & other", "File system bookkeeping & other"},
        {"Remove apps together with everything they keep in your Library folder, and clean up what uninstalled apps "
         "left behind.",
         "Find the settings, data and caches that uninstalled apps left behind, and clean them up."},
        // Words, in their place, with a capital where a sentence begins.
        {"Show in Finder", "Show in File Manager"},
        {"Put it back in Finder.", "Put it back in the file manager."},
        {"Your Mac is already tidy — no caches or clutter worth removing were found.",
         "Your computer is already tidy — no caches or clutter worth removing were found."},
        {"What's using this Mac's memory", "What's using this computer's memory"},
        {"macOS didn't allow it: ", "The system didn't allow it: "},
        {"It shrinks. macOS asks for your password.", "It shrinks. The system asks for your password."},
        {"Old macOS update downloads", "Old system update downloads"},
        {"Asks the app to quit, like ⌘Q (process {})", "Asks the app to quit, like Ctrl+Q (process {})"},
        {"Keep watching in the menu bar when the window is closed",
         "Keep watching in the tray when the window is closed"},
        {"Notifications are off for Sorrelwick in System Settings, so",
         "Notifications are off for Sorrelwick in this desktop's settings, so"},
        // What this desktop has not, and what it has in its place.
        {"Mail, Messages & Trash", "Trash"},
        {"Desktop, Documents, Downloads, iCloud Drive and other cloud-synced folders.",
         "Your Desktop, Documents and Downloads folders."},
        {"Nothing from uninstalled apps was found in your Library folder.",
         "Nothing from uninstalled apps was found in your settings and data folders."},
        {"Quick Look", "Preview"},
        {"Run in Terminal…", "Run in a Terminal…"},
        {"\n\nIt runs right away in a new Terminal window, as you.",
         "\n\nIt runs right away in a new terminal window, as you."},
        {"Couldn't open Terminal. The command was copied instead — paste it into Terminal.",
         "Couldn't open a terminal. The command was copied instead — paste it into a terminal."},
        {" may have a window open that isn't on screen: minimized, on another Space, or one it keeps hidden",
         " may have a window open that isn't on screen: minimized, on another workspace, or one it keeps hidden"},
        // Words inside other words stay.
        {"Macintosh HD and MacBook", "Macintosh HD and MacBook"},
        {"Scan your home folder", "Scan your home folder"},
    };
    for (const auto& [there, here] : cases)
        EXPECT_EQ(Wording::local(there), here) << there;
}

TEST(Wording, SaysWhyAnotherProgramsWindowsCantBeClosedInTheWordsOfThisSession) {
    const char* before = std::getenv("WAYLAND_DISPLAY");
    const std::string kept = before ? before : "";
    setenv("WAYLAND_DISPLAY", "wayland-1", 1);
    EXPECT_EQ(Windows::whyWindowsCantBeClosed(),
              "this Wayland session doesn't let one program close another's windows");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(Windows::whyWindowsCantBeClosed(), "this display doesn't let one program close another's windows");
    if (before) setenv("WAYLAND_DISPLAY", kept.c_str(), 1);
}

TEST(Wording, PutsNamesInAfterTheWordsAreChanged) {
    EXPECT_EQ(Wording::format("Quit {} like ⌘Q", "Finder of macOS"), "Quit Finder of macOS like Ctrl+Q");
}

} // namespace
