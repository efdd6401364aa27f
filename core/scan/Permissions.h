#pragma once

#include <string_view>

namespace Permissions {

/// Whether the application may read every privacy place. Asked afresh on every call.
bool hasFullDiskAccess();

/// The address of the Full Disk Access list in System Settings.
inline constexpr std::string_view fullDiskAccessSettings =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

} // namespace Permissions
