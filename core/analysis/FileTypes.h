#pragma once

#include "core/analysis/FileKind.h"
#include "core/scan/FileTree.h"

#include <map>
#include <string>

/// How much of one kind the user has.
struct TypeTotal {
    FileKind kind = FileKind::other;
    std::int64_t bytes = 0;
    std::int64_t count = 0;

    bool operator==(const TypeTotal&) const = default;
};

namespace FileTypes {

/// The kinds that have a screen of their own.
inline constexpr std::array browsable{FileKind::video, FileKind::image,   FileKind::document,
                                      FileKind::audio, FileKind::archive, FileKind::diskImage};

/// The user's own files by kind; a package counts as one. Kinds without a file are absent.
std::map<FileKind, TypeTotal> totals(const FileTree& tree, const std::string& home);

/// The node's extension in lower case; empty when it has none, or one of more than 12 bytes.
std::string fileExtension(const FileTree& tree, NodeId node);

} // namespace FileTypes
