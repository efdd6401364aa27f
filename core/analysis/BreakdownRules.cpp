#include "core/analysis/Breakdown.h"

#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/system/UserFolders.h"

#include <algorithm>

#include <fmt/format.h>

namespace Breakdown {
namespace {

using enum SpaceCategory;

constexpr std::pair<std::string_view, SpaceCategory> fixedRules[] = {
    {"/", system},
    {"/Applications", apps},
    {"~/Applications", apps},
    {"/Users", otherUsers},
    {"/Users/Shared", otherFiles},
    {"~", otherFiles},
    {"~/Documents", documents},
    {"~/Desktop", documents},
    {"~/Downloads", documents},
    {"~/Library/Mobile Documents", documents},
    {"~/Library/CloudStorage", documents},
    {"~/Pictures", media},
    {"~/Movies", media},
    {"~/Music", media},
    {"~/Library", appData},
    // Sandboxed apps' data, which this system keeps outside the Library folder.
    {"~/Library/Containers", appData},
    {"~/Library/Developer", developer},
    {"/Library/Developer", developer},
    {"/opt", developer},
    {"/usr/local", developer},
    {"~/Library/Mail", mail},
    {"~/Library/Messages", mail},
    {"~/Library/Containers/com.apple.mail", mail},
    {"~/Library/Caches", caches},
    {"~/Library/Logs", caches},
    {"/Library/Caches", caches},
    {"/Library/Logs", caches},
    {"/private/var/folders", caches},
    {"/private/var/log", caches},
};

constexpr std::string_view simulatorPlatforms[] = {"iOS", "watchOS", "appleTVOS", "xrOS"};

/// Relative to the home folder.
constexpr std::string_view developerDotFolders[] = {
    ".npm",
    ".nvm",
    ".gradle",
    ".m2",
    ".cargo",
    ".rustup",
    "go",
    ".pyenv",
    ".rbenv",
    ".rvm",
    ".cache",
    ".docker",
    ".android",
    ".vscode",
    ".cursor",
    ".bun",
    ".yarn",
    ".pub-cache",
    ".cocoapods",
    ".sdkman",
    ".asdf",
    ".conda",
    "miniconda3",
    "anaconda3",
    "miniforge3",
    "mambaforge",
    ".ollama",
    ".lmstudio",
    ".local",
    ".vagrant.d",
    ".minikube",
    ".colima",
    ".lima",
    ".pnpm-store",
    ".volta",
    ".deno",
    ".dotnet",
    ".nuget",
    ".terraform.d",
    ".platformio",
    ".julia",
    ".stack",
    ".ghcup",
    ".opam",
    ".swiftpm",
    ".node-gyp",
    ".ivy2",
    ".sbt",
    ".composer",
    ".expo",
    "Library/pnpm",
    "Library/Android",
    "Library/Java",
    "Library/Containers/com.docker.docker",
    "Library/Application Support/Code",
    "Library/Application Support/Cursor",
    "Library/Application Support/JetBrains",
};

} // namespace

std::vector<Rule> rules(const std::string& home, const std::string& trashFolder) {
    std::vector<Rule> table{{UserFolders::homes(), otherUsers}};
    // This system's counterpart of a place gets the place's category, and keeps it against a developer folder
    // that would swallow it (its cache folder is ~/.cache).
    std::vector<std::string> counterparts;
    for (const auto& [path, category] : fixedRules) {
        for (const std::string& place : Home::places(path, home)) {
            table.push_back({place, category});
            if (place != Home::expand(path, home)) counterparts.push_back(place);
        }
    }
    table.push_back({trashFolder, trash});
    for (std::string_view platform : simulatorPlatforms)
        table.push_back(
            {fmt::format("/System/Library/AssetsV2/com_apple_MobileAsset_{}SimulatorRuntime", platform), developer});
    for (std::string_view folder : developerDotFolders) {
        for (const std::string& place : Home::places(fmt::format("~/{}", folder), home)) {
            const auto holds = [&](const std::string& counterpart) { return Path::isAtOrInside(counterpart, place); };
            if (!std::ranges::any_of(counterparts, holds)) table.push_back({place, developer});
        }
    }
    return table;
}

} // namespace Breakdown
