#pragma once

#include "core/developer/MarkerFiles.h"
#include "core/developer/Version.h"
#include "core/scan/FileTree.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace JetBrainsAnalyzer {

/// What the name of a data folder such as "PyCharmCE2023.3" says.
struct ProductVersion {
    std::string product;
    Version version;
};

/// None unless the name is a product followed by a version that begins with a year.
std::optional<ProductVersion> split(std::string_view folderName);

/// The bundle identifier of a known product's app.
std::optional<std::string_view> bundleID(std::string_view product);

/// The name of the data folders that an app with this identifier and version uses.
std::optional<std::string> dataFolder(std::string_view bundleID, std::string_view version);

struct InstalledIDEs {
    /// For each data folder in use, by its lower-case name, the bundle identifiers of the apps that use it.
    std::map<std::string, std::vector<std::string>> folders;
    /// False when some place where apps are installed could not be examined.
    bool complete = true;
};

/// Looks for IDEs anywhere in the tree, and on disk in the `appFolders` and one level below them, and in the folders
/// this system unpacks apps into. An IDE is an app bundle, or a folder, with a product-info.json.
InstalledIDEs installedIDEs(const FileTree& tree, const std::vector<std::string>& appFolders, const std::string& home,
                            const MarkerFiles& markers);

} // namespace JetBrainsAnalyzer
