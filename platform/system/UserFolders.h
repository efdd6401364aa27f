#pragma once

#include <string>

/// The user's own folders: absolute, without a trailing slash, and with their links resolved once.
/// They need not exist. The references stay valid for the life of the process.
namespace UserFolders {

const std::string& home();
/// Where programs keep their data, and the desktop its Trash.
const std::string& data();
/// Where programs keep their settings.
const std::string& configuration();
/// Where programs keep what they can make again.
const std::string& cache();
/// Where programs keep what they remember between runs, such as histories and logs.
const std::string& state();
/// Sorrelwick's own folder in `data`; whoever makes it gives it the mode 0700.
const std::string& applicationSupport();

/// Where the system keeps the home folders of its users.
std::string homes();

/// Reads the environment again, for tests and benchmarks that move to a temporary home.
void reload();

} // namespace UserFolders
