// The folders of ~/Library/Caches, and of this system's cache folder, each tied to the app that fills it.

#include "core/analysis/JunkAnalyzer.h"

#include "core/analysis/AppBundles.h"
#include "core/analysis/BundleIDs.h"
#include "core/analysis/DeveloperFolders.h"
#include "core/findings/DemoData.h"
#include "core/findings/TreeFindings.h"
#include "core/text/Home.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"
#include "platform/system/AppRegistry.h"
#include "platform/system/UserPlaces.h"

namespace JunkAnalyzer {
namespace {

constexpr std::int64_t smallestCache = 5'000'000;

/// A cache folder that is named after a vendor or a product.
struct Vendor {
    std::string_view folder;                ///< In lower case.
    std::vector<std::string_view> prefixes; ///< Of its apps' identifiers, in lower case.
    std::vector<std::string> apps;          ///< Whose cache it is, installed or not.
};

const Vendor* knownVendor(std::string_view folder) {
    static const Vendor knownVendors[] = {
        {"google", {"com.google."}, {"com.google.Chrome"}},
        {"google chrome", {"com.google.chrome"}, {"com.google.Chrome"}},
        {"google chrome beta", {"com.google.chrome.beta"}, {"com.google.Chrome.beta"}},
        {"google chrome canary", {"com.google.chrome.canary"}, {"com.google.Chrome.canary"}},
        {"mozilla", {"org.mozilla."}, {"org.mozilla.firefox"}},
        {"firefox", {"org.mozilla."}, {"org.mozilla.firefox"}},
        {"chromium", {"org.chromium."}, {"org.chromium.Chromium"}},
        {"microsoft edge", {"com.microsoft.edgemac"}, {"com.microsoft.edgemac"}},
        {"bravesoftware", {"com.brave.browser"}, {"com.brave.Browser"}},
        {"arc", {"company.thebrowser."}, {"company.thebrowser.Browser"}},
        {"opera", {"com.operasoftware."}, {"com.operasoftware.Opera"}},
        {"vivaldi", {"com.vivaldi."}, {"com.vivaldi.Vivaldi"}},
        {"yandex", {"ru.yandex."}, {}},
        {"spotify", {"com.spotify."}, {"com.spotify.client"}},
        {"slack", {"com.tinyspeck.slackmacgap"}, {"com.tinyspeck.slackmacgap"}},
        {"discord", {"com.hnc.discord"}, {"com.hnc.Discord"}},
        {"zoom.us", {"us.zoom."}, {"us.zoom.xos"}},
        {"skype", {"com.skype."}, {}},
        {"teamviewer", {"com.teamviewer."}, {}},
        {"loom", {"com.loom."}, {}},
        {"telegram", {"ru.keepcoder.telegram", "org.telegram."}, {"ru.keepcoder.Telegram", "org.telegram.desktop"}},
        {"whatsapp", {"net.whatsapp.", "desktop.whatsapp"}, {"net.whatsapp.WhatsApp", "desktop.WhatsApp"}},
        {"signal", {"org.whispersystems.signal-desktop"}, {}},
        {"adobe", {"com.adobe."}, {}},
        {"autodesk", {"com.autodesk."}, {}},
        {"unity", {"com.unity3d."}, {}},
        {"figma", {"com.figma."}, {"com.figma.Desktop"}},
        {"canva", {"com.canva."}, {}},
        {"steam", {"com.valvesoftware."}, {"com.valvesoftware.steam"}},
        {"postman", {"com.postmanlabs."}, {"com.postmanlabs.mac"}},
        {"notion", {"notion.id"}, {"notion.id"}},
        {"obsidian", {"md.obsidian"}, {"md.obsidian"}},
        {"evernote", {"com.evernote."}, {}},
        {"dropbox", {"com.getdropbox."}, {}},
    };
    return firstWhere(knownVendors, [&](const Vendor& vendor) { return vendor.folder == folder; });
}

/// Whose cache a folder is.
struct Attribution {
    std::string title;
    std::vector<std::string> bundleIDs;
    std::optional<std::string> ownerPath; ///< None when no app matches.
};

/// The apps that can own a cache. Those outside the scan are looked for only when a folder needs an owner.
class Owners {
public:
    Owners(const FileTree& tree, const std::string& home, const std::vector<InstalledApp>& apps,
           const std::optional<std::vector<Owner>>& outside)
        : tree_(tree), home_(home), outside_(outside), owners_(mapped(apps, [](const InstalledApp& app) {
              return Owner{app.path, app.name, app.bundleID};
          })) {}

    /// For a folder named after an app or a vendor; none when the name means nothing.
    std::optional<Attribution> byName(const std::string& name, const std::optional<std::string>& googleName) {
        const std::string title = googleName.value_or(name);
        const std::string key = Unicode::lowercased(title);
        const Vendor* ownRow = knownVendor(key) ? knownVendor(key) : knownVendor(Unicode::lowercased(name));
        const Vendor* vendor = ownRow || !googleName ? ownRow : knownVendor("google");

        std::vector<Owner> matches =
            filtered(installed(), [&](const Owner& owner) { return Unicode::lowercased(owner.name) == key; });
        // A folder named after a program takes the name the app goes by, as its desktop entry gives it.
        std::optional<std::string> registeredName;
        if (matches.empty())
            if (auto owner = registered(name)) {
                if (!googleName) registeredName = owner->name;
                matches.push_back(std::move(*owner));
            }
        if (vendor)
            appendAll(matches, filtered(installed(), [&](const Owner& owner) { return isOfVendor(owner, *vendor); }));
        else if (matches.empty())
            return std::nullopt;

        std::vector<std::string> bundleIDs;
        for (const Owner& match : matches)
            if (match.bundleID) bundleIDs.push_back(*match.bundleID);
        if (ownRow) appendAll(bundleIDs, ownRow->apps);
        return Attribution{registeredName.value_or(title), withoutRepeats(bundleIDs),
                           matches.empty() ? std::nullopt : std::optional(matches.front().path)};
    }

    /// For a folder named after a bundle identifier, or after the updater of one.
    Attribution byIdentifier(const std::string& name) {
        constexpr std::string_view updaterSuffix = ".shipit";
        const bool isUpdater = Strings::asciiLowercased(name).ends_with(updaterSuffix);
        const std::optional<Owner> owner =
            withIdentifier(name.substr(0, name.size() - (isUpdater ? updaterSuffix.size() : 0)));
        if (!owner) return {AppsAnalyzer::displayName(name), {name}, std::nullopt};
        return {isUpdater ? owner->name + " update downloads" : owner->name, {*owner->bundleID}, owner->path};
    }

private:
    static std::string idKey(const Owner& owner) { return Unicode::lowercased(owner.bundleID.value_or("")); }

    static bool isOfVendor(const Owner& owner, const Vendor& vendor) {
        return std::ranges::any_of(vendor.prefixes,
                                   [id = idKey(owner)](std::string_view prefix) { return id.starts_with(prefix); });
    }

    /// The app the system ties to a name where it matches no bundle identifier: a desktop entry of that name,
    /// program or window class.
    std::optional<Owner> registered(const std::string& name) const {
        if (tree_.isDemo) {
            const auto sample = DemoData::appNamed(name);
            if (!sample) return std::nullopt;
            return Owner{.path = DemoData::entryPath(*sample, home_),
                         .name = std::string(sample->name),
                         .bundleID = std::string(sample->id)};
        }
        const auto app = AppRegistry::appNamed(name);
        if (!app) return std::nullopt;
        return Owner{.path = app->path, .name = app->name, .bundleID = app->identifier};
    }

    std::optional<Owner> withIdentifier(const std::string& id) {
        const std::string key = Unicode::lowercased(id);
        if (const Owner* owner =
                firstWhere(installed(), [&](const Owner& candidate) { return idKey(candidate) == key; }))
            return *owner;
        if (auto owner = registered(id)) {
            owner->bundleID = id;
            return owner;
        }
        const std::optional<std::string> path = tree_.isDemo ? std::nullopt : AppRegistry::pathOfApp(id);
        if (!path) return std::nullopt;
        return Owner{.path = *path,
                     .name = Strings::repairedUtf8(Path::withoutExtension(Path::lastComponent(*path))),
                     .bundleID = id};
    }

    const std::vector<Owner>& installed() {
        if (std::exchange(isListed_, true)) return owners_;
        StringSet scanned;
        for (const Owner& owner : owners_)
            scanned.insert(Unicode::lowercased(owner.path));
        for (const Owner& owner :
             outside_ ? *outside_
                      : mapped(AppsAnalyzer::appsOutsideScan(tree_, home_), &AppsAnalyzer::AppRecord::known))
            if (!scanned.contains(Unicode::lowercased(owner.path))) owners_.push_back(owner);
        return owners_;
    }

    const FileTree& tree_;
    const std::string& home_;
    const std::optional<std::vector<Owner>>& outside_;
    std::vector<Owner> owners_;
    bool isListed_ = false;
};

/// The system's own caches are left alone, and the developer analysis reports those of the IDEs.
bool isOffLimits(std::string_view lowerName) {
    return UserPlaces::isSystemIdentifier(lowerName) || lowerName == "jetbrains" ||
           lowerName.starts_with("androidstudio");
}

Finding cacheFinding(const FileTree& tree, NodeId node, const Attribution& attribution, const std::string& name) {
    Finding fields{.id = "cache:",
                   .title = attribution.title,
                   .bundleIDs = attribution.bundleIDs,
                   .iconPath = attribution.ownerPath};
    if (attribution.ownerPath) {
        fields.tier = Tier::safe;
        fields.recommended = true;
        fields.explanation = "Cached files " + attribution.title + " recreates when it needs them.";
    } else {
        fields.note = "No matching app";
        fields.explanation = "Cached files in a folder named " + name +
                             ". No installed app matches it, so it isn't clear what keeps them there or whether that's "
                             "running now. Look inside before removing it.";
    }
    return findingAt(tree, node, std::move(fields));
}

} // namespace

std::vector<Finding> appCaches(const FileTree& tree, const std::vector<InstalledApp>& apps,
                               const StringSet& leftoverPaths, const std::string& home,
                               const std::optional<std::vector<Owner>>& appsOutsideScan, std::stop_token stop) {
    const AppRegistry::OneReading reading;
    const DeveloperFolders developerFolders(home);
    Owners owners(tree, home, apps, appsOutsideScan);
    std::vector<Finding> findings;

    // `appName` names the app when the folder itself doesn't.
    const auto consider = [&](NodeId node, const std::optional<std::string>& googleName,
                              const std::optional<std::string>& appName = std::nullopt) {
        if (!tree.isDirectory(node) || tree.size(node) < smallestCache) return;
        const std::string path = tree.path(node);
        const std::string name = appName.value_or(tree.name(node));
        const std::string lowerName = Unicode::lowercased(name);
        if (leftoverPaths.contains(path) || (appName && leftoverPaths.contains(std::string(Path::parent(path)))) ||
            developerFolders.overlap(path) || isOffLimits(lowerName))
            return;
        if (const auto attribution =
                AppsAnalyzer::isBundleIDLike(lowerName) ? owners.byIdentifier(name) : owners.byName(name, googleName))
            findings.push_back(cacheFinding(tree, node, *attribution, name));
    };

    for (const std::string& folder : Home::places("~/Library/Caches", home)) {
        for (NodeId node : childrenAt(tree, folder)) {
            if (stop.stop_requested()) return findings;
            if (tree.nameEquals(node, "Google"))
                for (NodeId product : tree.children(node))
                    consider(product, "Google " + tree.name(product));
            else
                consider(node, std::nullopt);
        }
    }
    // A sandboxed app keeps its cache in its own folder, which is named after the app.
    for (const std::string& folder : Home::places("~/Library/Containers", home)) {
        for (NodeId app : childrenAt(tree, folder)) {
            if (stop.stop_requested()) return findings;
            for (NodeId child : tree.children(app))
                if (tree.nameEquals(child, "cache")) consider(child, std::nullopt, tree.name(app));
        }
    }
    return findings;
}

} // namespace JunkAnalyzer
