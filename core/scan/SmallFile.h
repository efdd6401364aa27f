#pragma once

#include "platform/system/FileDescriptor.h"

#include <cstddef>
#include <optional>
#include <string>

/// Bounded reads of small regular files. Nothing blocks, and every failure is an absent result.
namespace SmallFile {

/// The whole file, reached through the place gate for the home folder `home`. Nothing when it is longer than `limit` or
/// is not UTF-8.
std::optional<std::string> read(const std::string& path, std::size_t limit, const std::string& home);

/// The text of an open file, with invalid UTF-8 repaired. A file longer than `limit` gives nothing when `whole` is
/// set, else its first `limit` bytes.
std::optional<std::string> contents(FileDescriptor file, std::size_t limit, bool whole);

/// `contents` of the file at a path that holds no link anywhere. The caller asks `PlaceGate::mayTouch` first.
std::optional<std::string> contentsWithoutLinks(const std::string& path, std::size_t limit, bool whole);

/// A link's target exactly as stored. Does not ask the place gate.
std::optional<std::string> linkTarget(const std::string& path);

} // namespace SmallFile
