#pragma once

#include "core/scan/FileTree.h"
#include "platform/base/Value.h"

#include <optional>
#include <string>

/// The small files that developer tools keep about themselves, read through the place gate. One that is too large,
/// no regular file or not what it should be counts as absent.
namespace ToolFiles {

/// The text of a settings or pin file. `home` is the home folder whose tools are looked at.
std::optional<std::string> text(const std::string& path, const std::string& home);
/// The same for a node; what is stored only in the cloud is not fetched.
std::optional<std::string> text(const FileTree& tree, NodeId node, const std::string& home);

/// The Info.plist of an app bundle, or null; always null where apps are no bundles.
Value infoOfApp(const std::string& bundlePath, const std::string& home);
/// The contents of a JSON file, or null.
Value json(const std::string& path, const std::string& home);

} // namespace ToolFiles
