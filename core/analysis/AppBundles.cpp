#include "core/analysis/AppBundles.h"

#include "core/analysis/InfoPlist.h"
#include "core/findings/DemoData.h"
#include "core/findings/TreeFindings.h"
#include "core/scan/PlaceGate.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/Files.h"
#include "platform/system/UserPlaces.h"

#include <algorithm>

namespace AppsAnalyzer {
namespace {

constexpr std::string_view bundleSuffix = ".app";

void addAppsOnDisk(const std::string& folder, int depth, const std::string& home,
                   const std::function<bool(const std::string&)>& skipping, std::vector<AppRecord>& records) {
    if (!PlaceGate::shared().mayTouch(folder, home)) return;
    for (const std::string& name : Files::names(folder).value_or(std::vector<std::string>())) {
        const std::string path = Path::append(folder, name);
        if (name.ends_with(bundleSuffix)) {
            if (skipping(path)) continue;
            if (auto record = appOnDisk(path, home)) records.push_back(std::move(*record));
        } else if (depth > 0) {
            if (const auto status = Files::status(path); status && status->isFolder())
                addAppsOnDisk(path, depth - 1, home, skipping, records);
        }
    }
}

} // namespace

AppRecord AppRecord::make(std::string path, std::optional<std::string> bundleID, std::optional<std::string> version,
                          std::optional<NodeId> node) {
    AppRecord record{.path = std::move(path), .version = std::move(version), .node = node};
    record.name = Strings::replaced(Strings::repairedUtf8(Path::lastComponent(record.path)), bundleSuffix, "");
    record.nameKey = Unicode::lowercased(record.name);
    if (bundleID && !bundleID->empty()) {
        record.idKey = Unicode::lowercased(*bundleID);
        record.bundleID = std::move(bundleID);
    }
    return record;
}

std::vector<std::string> appFolders(const std::string& home) {
    return {"/Applications", home + "/Applications"};
}

AppNodes appNodes(const FileTree& tree, const std::vector<std::string>& folders) {
    AppNodes found;
    const auto addIfBundle = [&](NodeId node) {
        if (!tree.nameBytes(node).ends_with(bundleSuffix)) return;
        if (tree.has(node, NodeFlags::symlink))
            found.links.push_back(tree.path(node));
        else
            found.apps.push_back(node);
    };
    for (const std::string& folder : folders) {
        for (NodeId child : childrenAt(tree, folder)) {
            addIfBundle(child);
            if (!tree.isPackage(child)) std::ranges::for_each(tree.children(child), addIfBundle);
        }
    }
    return found;
}

AppRecord appInTree(const FileTree& tree, NodeId node) {
    const std::string path = tree.path(node);
    if (tree.isDemo) {
        const auto sample = DemoData::app(tree.nameBytes(node));
        return sample ? AppRecord::make(path, std::string(sample->id), std::string(sample->version), node)
                      : AppRecord::make(path, {}, {}, node);
    }
    if (!UserPlaces::hasAppBundles()) return AppRecord::make(path, {}, {}, node);
    const Value info = readInfoPlist(path + "/Contents").value_or(Value());
    const std::optional<std::string> version = info["CFBundleShortVersionString"].string();
    return AppRecord::make(path, info["CFBundleIdentifier"].string(),
                           version ? version : info["CFBundleVersion"].string(), node);
}

std::optional<AppRecord> appOnDisk(const std::string& path, const std::string& home) {
    if (!UserPlaces::hasAppBundles()) return std::nullopt;
    std::string bundle = path;
    if (const auto status = Files::status(path); status && status->isLink()) {
        const PlaceGate::Resolution target = PlaceGate::shared().resolve(path, home);
        if (!target.isPath()) return std::nullopt;
        bundle = target.path;
    }
    const std::optional<Value> info = readInfoPlist(bundle + "/Contents");
    if (!info) return std::nullopt;
    return AppRecord::make(bundle, (*info)["CFBundleIdentifier"].string(),
                           (*info)["CFBundleShortVersionString"].string());
}

std::vector<AppRecord> appsOnDisk(const std::vector<std::string>& folders, const std::string& home,
                                  const std::function<bool(const std::string&)>& skipping) {
    std::vector<AppRecord> records;
    for (const std::string& folder : folders)
        addAppsOnDisk(folder, 1, home, skipping, records);
    return records;
}

std::vector<AppRecord> appsOutsideScan(const FileTree& tree, const std::string& home) {
    if (tree.isDemo || !UserPlaces::hasAppBundles()) return {};
    return appsOnDisk(appFolders(home), home, [&](const std::string& path) { return tree.node(path).has_value(); });
}

} // namespace AppsAnalyzer
