#include "core/developer/ReleaseOutputs.h"

#include "core/developer/Examples.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <map>

namespace {

/// Examples are listed in this order.
enum class Kind {
    archive,
    iosPackage,
    androidBundle,
    androidPackage,
    installer,
    app,
    mapping,
    nativeSymbols,
    symbols,
    dsym
};

enum class Place { end, start, whole };

/// A name, in any letter case, that marks a release output.
struct Pattern {
    Kind kind;
    std::string_view text;
    Place place = Place::end;
    bool alsoInDebugBuilds = false;
    bool filesOnly = false;
};

/// The first that matches counts.
constexpr Pattern patterns[] = {
    {.kind = Kind::archive, .text = ".xcarchive", .alsoInDebugBuilds = true},
    {.kind = Kind::iosPackage, .text = ".ipa", .alsoInDebugBuilds = true},
    {.kind = Kind::androidBundle, .text = ".aab", .alsoInDebugBuilds = true},
    {.kind = Kind::nativeSymbols, .text = "native-debug-symbols", .place = Place::start, .alsoInDebugBuilds = true},
    {.kind = Kind::symbols, .text = ".symbols", .alsoInDebugBuilds = true},
    {.kind = Kind::androidPackage, .text = ".apk", .filesOnly = true},
    {.kind = Kind::installer, .text = ".dmg"},
    {.kind = Kind::installer, .text = ".pkg"},
    {.kind = Kind::installer, .text = ".msi"},
    {.kind = Kind::installer, .text = ".exe"},
    {.kind = Kind::installer, .text = ".appimage"},
    {.kind = Kind::installer, .text = ".deb"},
    {.kind = Kind::installer, .text = ".rpm"},
    {.kind = Kind::app, .text = ".app"},
    {.kind = Kind::mapping, .text = "mapping.txt", .place = Place::whole, .filesOnly = true},
    {.kind = Kind::mapping, .text = "proguard_map.txt", .filesOnly = true},
    {.kind = Kind::dsym, .text = ".dsym"},
};

constexpr std::string_view dependencyFolders[] = {"sourcepackages", "repositories", "node_modules", "checkouts"};

/// Where a build copies its inputs: (parent, folder). An installer found there was not built.
constexpr std::pair<std::string_view, std::string_view> copiedInputs[] = {
    {"build", "resources"},      {"target", "classes"}, {"target", "test-classes"}, {"intermediates", "merged_assets"},
    {"intermediates", "assets"},
};

constexpr std::string_view xcodePlatforms[] = {"iphoneos",       "iphonesimulator", "maccatalyst",      "watchos",
                                               "watchsimulator", "appletvos",       "appletvsimulator", "xros",
                                               "xrsimulator",    "driverkit"};

constexpr std::string_view gradleTestSuffixes[] = {"AndroidTest", "UnitTest", "TestFixtures"};

/// Rules out patterns by three bytes of a name, which spares the millions of names in a build folder nearly every
/// comparison.
class Sieve {
public:
    constexpr Sieve() {
        static_assert(std::size(patterns) <= 32);
        for (std::size_t byte = 0; byte < 256; ++byte) {
            const char c = Strings::asciiLower(static_cast<char>(byte));
            for (std::uint32_t bit = 1; const Pattern& pattern : patterns) {
                if (pattern.place == Place::end || c == pattern.text.front()) byFirst_[byte] |= bit;
                if (pattern.place == Place::start || c == pattern.text.back()) byLast_[byte] |= bit;
                if (pattern.place == Place::start || c == pattern.text.end()[-2]) byLastButOne_[byte] |= bit;
                bit <<= 1;
            }
        }
    }

    /// One bit for each pattern that the name could match.
    std::uint32_t candidates(std::string_view name) const {
        if (name.size() < 2) return 0;
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(name[at]); };
        return byFirst_[byte(0)] & byLast_[byte(name.size() - 1)] & byLastButOne_[byte(name.size() - 2)];
    }

private:
    std::array<std::uint32_t, 256> byFirst_{}, byLast_{}, byLastButOne_{};
};

constexpr Sieve sieve;

bool matches(std::string_view name, std::string_view lowerText, Place place = Place::whole) {
    if (name.size() < lowerText.size() || (place == Place::whole && name.size() != lowerText.size())) return false;
    const std::size_t offset = place == Place::end ? name.size() - lowerText.size() : 0;
    return std::ranges::equal(name.substr(offset, lowerText.size()), lowerText, {}, Strings::asciiLower);
}

bool matchesAny(std::string_view name, std::span<const std::string_view> lowerTexts) {
    return std::ranges::any_of(lowerTexts, [&](std::string_view text) { return matches(name, text); });
}

/// "debug" for "app-arm64-v8a-debug.apk".
std::string_view flutterBuildType(std::string_view packageName) {
    packageName.remove_suffix(std::string_view(".apk").size());
    return packageName.substr(packageName.rfind('-') + 1);
}

struct Folder {
    NodeId node;
    int depth;
    bool isInDebugBuild;
};

std::optional<Kind> kindOf(const FileTree& tree, NodeId node, const Folder& folder) {
    const std::string_view name = tree.nameBytes(node);
    for (auto left = sieve.candidates(name); left != 0; left &= left - 1) {
        const Pattern& pattern = patterns[std::countr_zero(left)];
        if (!matches(name, pattern.text, pattern.place)) continue;
        if ((folder.isInDebugBuild && !pattern.alsoInDebugBuilds) || (pattern.filesOnly && tree.isDirectory(node)))
            continue;
        if (pattern.kind == Kind::androidPackage && matches(tree.nameBytes(folder.node), "flutter-apk") &&
            matches(flutterBuildType(name), "debug"))
            continue;
        return pattern.kind;
    }
    return std::nullopt;
}

bool isWorthEntering(const FileTree& tree, NodeId node, NodeId parent) {
    if (!tree.isDirectory(node) || tree.childRange(node).empty()) return false;
    const std::string_view name = tree.nameBytes(node);
    return !matchesAny(name, dependencyFolders) && !matches(name, ".dsym", Place::end) &&
           !contains(copiedInputs, std::pair(tree.nameBytes(parent), name));
}

} // namespace

ReleaseOutputs ReleaseOutputs::find(const FileTree& tree, NodeId top, Limits limits, std::stop_token stop) {
    ReleaseOutputs outputs{.complete = !tree.has(top, NodeFlags::notFullyScanned)};
    std::map<Kind, NodeId> firstOfKind;
    std::size_t examined = 0;
    std::vector<Folder> stack{{top, 0, isDebugBuildFolder(tree.nameBytes(top))}};
    while (!stack.empty() && examined <= limits.entries && !stop.stop_requested()) {
        const Folder folder = stack.back();
        stack.pop_back();
        for (NodeId child : tree.childRange(folder.node)) {
            if (tree.isRemoved(child)) continue;
            if (++examined > limits.entries) break;
            if (const auto kind = kindOf(tree, child, folder)) {
                ++outputs.count;
                firstOfKind.try_emplace(*kind, child);
            } else if (isWorthEntering(tree, child, folder.node)) {
                if (folder.depth + 1 >= limits.depth)
                    outputs.complete = false;
                else
                    stack.push_back(
                        {child, folder.depth + 1, folder.isInDebugBuild || isDebugBuildFolder(tree.nameBytes(child))});
            }
        }
    }
    if (!stack.empty() || examined > limits.entries) outputs.complete = false;
    outputs.examples = mapped(firstOfKind, [&](const auto& first) { return tree.name(first.second); });
    return outputs;
}

bool ReleaseOutputs::isDebugBuildFolder(std::string_view name) {
    if (matches(name, "cmake-build-debug")) return true;
    constexpr std::string_view xcodePrefix = "debug-";
    if (matches(name, xcodePrefix, Place::start)) return matchesAny(name.substr(xcodePrefix.size()), xcodePlatforms);

    if (const auto* suffix =
            firstWhere(gradleTestSuffixes, [&](std::string_view text) { return name.ends_with(text); }))
        name.remove_suffix(suffix->size());
    if (matches(name, "debug")) return true;
    const std::string_view flavour = Strings::beforeSuffix(name, "Debug").value_or("");
    return !flavour.empty() && (Strings::isAsciiLower(flavour.back()) || Strings::isDigit(flavour.back()));
}

std::optional<CatalogEntry::Caveat> ReleaseOutputs::caveat(std::string_view label, std::string_view restoringAll,
                                                           std::string_view restoringTheRest) const {
    if (count > 0)
        return CatalogEntry::Caveat{
            "Has release builds",
            fmt::format("{} with release builds in it: {}. Keep them if you may need to read crash reports of versions "
                        "you shipped; a new build doesn't recreate the same symbols.{} {}",
                        label, describeExamples(examples, count),
                        complete ? "" : " Not everything inside could be checked, so there may be more.",
                        restoringTheRest)};
    if (complete) return std::nullopt;
    return CatalogEntry::Caveat{
        "Not fully checked", fmt::format("{}. Not everything inside could be checked for release builds (app archives, "
                                         "debug symbols, store uploads), so look inside before removing it. {}",
                                         label, restoringAll)};
}
