#pragma once

#include <string>

/// The system's guard on the user's private folders.
namespace Privacy {

/// Whether the system lets this process read everything that the user can.
bool hasFullDiskAccess();
/// Whether the system has settings where the user gives applications access to private places.
bool hasAccessSettings();

/// The name under which the system keeps this application's own data; empty when it has none.
std::string ownBundleIdentifier();

} // namespace Privacy
