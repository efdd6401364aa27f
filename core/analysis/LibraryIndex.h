#pragma once

#include "core/scan/FileTree.h"
#include "platform/base/Collections.h"
#include "platform/system/AppRegistry.h"

/// Asks the system whether it knows an app, once per identifier and analysis.
class AppLookup {
public:
    /// Disabled, as for the sample, it knows only the sample's apps.
    explicit AppLookup(bool enabled) : enabled_(enabled) {}

    bool hasApp(std::string_view bundleID);

private:
    bool enabled_;
    StringMap<bool> known_;
    AppRegistry::OneReading reading_;
};

namespace AppsAnalyzer {

/// How the items of a Library folder are tied to apps.
enum class Match { idOrName, idPrefix, plist, savedState, cookies, group };

/// A folder in which apps keep data.
struct Location {
    std::string_view folder;
    std::string_view label; ///< The title of its findings.
    Match match;
    bool leftovers; ///< Whether its items may be reported as unused.
};

/// The items directly inside those folders.
struct LibraryIndex {
    struct Entry {
        NodeId node;
        std::string key; ///< The name in lower case, without its suffix.
        std::string id;  ///< The key without its group and team prefixes.
        const Location* location;
        std::string_view label; ///< The location's, or that of the counterpart the item lies in.
    };

    std::vector<Entry> entries;

    LibraryIndex(const FileTree& tree, const std::string& home);
};

/// The positions of the entries that belong to an app. `otherAppIDs` are the installed identifiers, in lower case,
/// that extend the app's own: what matches one of them is theirs.
std::vector<std::size_t> dataEntries(std::string_view bundleID, std::string_view appName, const LibraryIndex& index,
                                     const std::vector<std::string>& otherAppIDs, AppLookup& lookup);

} // namespace AppsAnalyzer
