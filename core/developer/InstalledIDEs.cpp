#include "core/developer/InstalledIDEs.h"

#include "core/developer/ToolFiles.h"
#include "core/scan/PlaceGate.h"
#include "core/text/Home.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Files.h"
#include "platform/system/UserPlaces.h"

#include <algorithm>

#include <map>

namespace JetBrainsAnalyzer {
namespace {

struct Product {
    std::string_view name;
    std::string_view bundleID;
};

constexpr Product products[] = {
    {"IntelliJIdea", "com.jetbrains.intellij"}, {"IdeaIC", "com.jetbrains.intellij.ce"},
    {"PyCharm", "com.jetbrains.pycharm"},       {"PyCharmCE", "com.jetbrains.pycharm.ce"},
    {"WebStorm", "com.jetbrains.WebStorm"},     {"GoLand", "com.jetbrains.goland"},
    {"CLion", "com.jetbrains.CLion"},           {"Rider", "com.jetbrains.rider"},
    {"RubyMine", "com.jetbrains.rubymine"},     {"PhpStorm", "com.jetbrains.PhpStorm"},
    {"DataGrip", "com.jetbrains.datagrip"},     {"RustRover", "com.jetbrains.rustrover"},
    {"DataSpell", "com.jetbrains.dataspell"},   {"AppCode", "com.jetbrains.AppCode"},
    {"Fleet", "com.jetbrains.fleet"},           {"AndroidStudio", "com.google.android.studio"},
};

constexpr const char* productInfoInBundle = "/Contents/Resources/product-info.json";
/// Where an IDE is unpacked as a plain folder, its description lies at the top.
constexpr const char* productInfoInFolder = "/product-info.json";

bool isYearAndNumber(const Version& version) {
    return version.parts.size() >= 2 && version.parts.front() >= 2010;
}

/// The app bundles that are JetBrains IDEs.
struct Bundles {
    /// The home whose places the gate guards.
    const std::string& home;
    /// From the app's path to the path of its product-info.json.
    std::map<std::string, std::string> paths;
    bool complete = true;

    void addFromTree(const FileTree& tree, const MarkerFiles& markers) {
        for (NodeId node : markers.named(MarkerFiles::productInfo)) {
            const std::string path = tree.path(node);
            if (tree.isDirectory(node)) continue;
            const auto bundle = Strings::beforeSuffix(path, productInfoInBundle);
            if (bundle && bundle->ends_with(".app"))
                paths.emplace(*bundle, path);
            else if (!bundle)
                paths.emplace(Path::parent(path), path);
        }
    }

    void addFromDisk(const std::string& folder, int levelsBelow) {
        const auto status = Files::status(folder);
        if (!status) return;
        if (!status->isFolder() || !PlaceGate::shared().mayTouch(folder, home)) {
            complete = false;
            return;
        }
        const auto names = Files::names(folder);
        if (!names) complete = false;
        for (const std::string& name : names.value_or(std::vector<std::string>())) {
            const std::string path = Path::append(folder, name);
            const auto entry = Files::status(path);
            if (!entry) continue;
            if (name.ends_with(".app")) {
                if (entry->isLink()) addLinked(path);
                if (entry->isFolder()) addIfIDE(path);
            } else if (entry->isFolder() && Files::exists(path + productInfoInFolder)) {
                paths.emplace(path, path + productInfoInFolder);
            } else if (entry->isFolder() && levelsBelow > 0) {
                addFromDisk(path, levelsBelow - 1);
            }
        }
    }

    void addLinked(const std::string& link) {
        const auto target = PlaceGate::shared().resolve(link, home);
        if (target.isPath())
            addIfIDE(target.path);
        else if (target.kind != PlaceGate::Resolution::Kind::missing)
            complete = false;
    }

    void addIfIDE(const std::string& bundle) {
        if (Files::existsFollowingLinks(bundle + productInfoInBundle))
            paths.emplace(bundle, bundle + productInfoInBundle);
    }
};

/// Toolbox keeps its apps too deep for a look on disk, so only a full scan of its folders finds them all.
bool toolboxWasScanned(const FileTree& tree, const std::string& home) {
    return std::ranges::all_of(
        Home::places("~/Library/Application Support/JetBrains/Toolbox/apps", home), [&](const std::string& path) {
            const auto node = tree.node(path);
            return node ? !tree.has(*node, NodeFlags::symlink | NodeFlags::notFullyScanned) : !Files::exists(path);
        });
}

std::optional<std::string> dataFolderOfApp(const std::string& productInfo, const Value& info, const std::string& home) {
    if (auto name = ToolFiles::json(productInfo, home)["dataDirectoryName"].string()) return name;
    if (auto name = info["JVMOptions"]["Properties"]["idea.paths.selector"].string()) return name;
    return dataFolder(info["CFBundleIdentifier"].string().value_or(""),
                      info["CFBundleShortVersionString"].string().value_or(""));
}

} // namespace

std::optional<ProductVersion> split(std::string_view folderName) {
    std::string_view rest = folderName;
    while (!rest.empty()) {
        const auto character = Strings::firstCodePoint(rest);
        if (Unicode::isNumber(character.value)) break;
        rest.remove_prefix(character.size);
    }
    ProductVersion parts{Strings::repairedUtf8(folderName.substr(0, folderName.size() - rest.size())),
                         Version::fromName(rest)};
    if (parts.product.empty() || !isYearAndNumber(parts.version)) return std::nullopt;
    return parts;
}

std::optional<std::string_view> bundleID(std::string_view product) {
    const Product* row = firstWhere(products, [&](const Product& known) { return known.name == product; });
    return row ? std::optional(row->bundleID) : std::nullopt;
}

std::optional<std::string> dataFolder(std::string_view bundleID, std::string_view version) {
    const std::string_view releaseID = Strings::beforeSuffix(bundleID, "-EAP").value_or(bundleID);
    const Product* row = firstWhere(products, [&](const Product& known) { return known.bundleID == releaseID; });
    const Version numbers = Version::fromName(version);
    if (!row || !isYearAndNumber(numbers)) return std::nullopt;
    return std::string(row->name) + numbers.text(2);
}

InstalledIDEs installedIDEs(const FileTree& tree, const std::vector<std::string>& appFolders, const std::string& home,
                            const MarkerFiles& markers) {
    if (tree.isDemo) return {};
    Bundles bundles{.home = home};
    bundles.addFromTree(tree, markers);
    for (const std::string& folder : appFolders)
        bundles.addFromDisk(folder, 1);
    for (const auto& [folder, levelsBelow] : UserPlaces::unpackedAppFolders(home))
        bundles.addFromDisk(folder, levelsBelow);

    InstalledIDEs installed{.complete = bundles.complete && toolboxWasScanned(tree, home)};
    for (const auto& [bundle, productInfo] : bundles.paths) {
        const Value info = ToolFiles::infoOfApp(bundle, home);
        const std::string name = dataFolderOfApp(productInfo, info, home).value_or("");
        if (name.empty()) continue;
        std::vector<std::string>& identifiers = installed.folders[Unicode::lowercased(name)];
        if (const auto identifier = info["CFBundleIdentifier"].string()) identifiers.push_back(*identifier);
    }
    return installed;
}

} // namespace JetBrainsAnalyzer
