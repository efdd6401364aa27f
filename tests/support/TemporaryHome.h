#pragma once

#include "platform/base/Date.h"

#include <optional>
#include <string>
#include <string_view>

/// Every test runs in a fresh, empty home folder, SCRATCH/home/u, that HOME and the XDG variables point to, with no
/// display and no session bus. Relative paths given here are relative to that home; a failure throws.
namespace TemporaryHome {

/// The absolute path of something in the home, or of the home itself.
std::string path(std::string_view relative = {});
/// The same for the test's scratch folder, for what must lie outside the home.
std::string scratch(std::string_view relative = {});

/// These make missing parent folders, and return the absolute path.
std::string write(std::string_view file, std::string_view contents = {});
/// Writes a file that really takes that many bytes on disk.
std::string writeBytes(std::string_view file, std::size_t size);
std::string makeFolder(std::string_view folder);
std::string makeLink(std::string_view link, std::string_view target);

std::optional<std::string> read(std::string_view file);
/// Whether anything is there, a dangling link included.
bool exists(std::string_view item);
/// Sets the modification date of an item and of all that it holds.
void setModified(std::string_view item, Date date);

/// Makes the application take another path for the home folder for the rest of the test, such as "/Users/u" for a
/// tree written by hand. The data and configuration folders, and with them the Trash, stay in the scratch folder.
void pretendHomeIs(const std::string& home);

} // namespace TemporaryHome
