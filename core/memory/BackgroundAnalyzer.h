#pragma once

#include "core/memory/BackgroundEntry.h"
#include "core/processes/LaunchJobs.h"
#include "core/processes/WindowLook.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Tells the apps in use from the programs in the background, and judges the latter. It reads nothing itself.
namespace BackgroundAnalyzer {

/// What stands before the formula in the label of a Homebrew service.
inline constexpr std::string_view homebrewPrefix = "homebrew.mxcl.";

struct Analysis {
    /// The programs with a window, in the order given.
    std::vector<MemoryConsumer> apps;
    /// All others: those probably not needed first, then the largest.
    std::vector<BackgroundEntry> background;
};

/// The bytes of each memory limit, by its key.
using LimitBytes = std::map<std::string, std::uint64_t>;

Analysis analyze(const std::vector<MemoryConsumer>& consumers, const AppPresences& presence, const JobLabels& jobs,
                 const LimitBytes& limits, const std::optional<WindowCounts>& windows, Date now);

/// The launchd jobs among the program's processes, the main process's first.
std::vector<LaunchJobRef> jobs(const MemoryConsumer& consumer, const JobLabels& labels);

/// Whether the path lies in an extension that macOS starts when it is needed.
bool isExtension(std::string_view path);

// What names tell

/// The runs of letters and numbers in the text.
std::vector<std::string> pieces(std::string_view text);

/// The lower-case words of one piece: "HTTPServer2" has http, server and 2.
std::vector<std::string> camelWords(std::string_view piece);

/// The words of all pieces.
std::vector<std::string> words(std::string_view text);

/// The text with only its letters, marks and numbers.
std::string squashed(std::string_view text);

/// Whether this names a program that only checks for updates.
bool isUpdaterName(std::string_view name);

/// Whether a name, label, bundle identifier or path points to something people rely on unseen: a driver, a VPN,
/// a backup. The name of the user's own folder never counts.
bool namesSomethingEssential(const std::string& name);

bool isEssential(const MemoryConsumer& consumer, const std::vector<std::string>& labels);

} // namespace BackgroundAnalyzer
