#pragma once

#include <span>
#include <string_view>

/// How to tell installed software from the user's own work where the system does not keep it in bundles.
namespace InstalledSoftware {

/// A folder that holds a file of one of these names is an unpacked app.
std::span<const std::string_view> markerFiles();

/// The folders at the top of the home in which a package manager keeps the data of its apps.
std::span<const std::string_view> homeFolders();

} // namespace InstalledSoftware
