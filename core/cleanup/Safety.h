#pragma once

#include "core/cleanup/SafetyVerdict.h"
#include "core/scan/FileTree.h"
#include "core/scan/NormalPath.h"
#include "platform/base/Errno.h"
#include "platform/system/Files.h"

#include <array>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

/// Decides what may be removed. Everything here may be called from any thread.
namespace Safety {

/// The extensions of the folders that are media libraries.
inline constexpr std::array<std::string_view, 7> libraryPackages = {
    "photoslibrary", "photolibrary", "aplibrary", "musiclibrary", "tvlibrary", "imovielibrary", "fcpbundle",
};

// ---- By the path

/// Judges a path by its text, without looking at the disk: cheap enough for every row of a list.
SafetyVerdict verdict(std::string_view path, std::string_view home);

/// A link on the way that neither the user nor the system made. Following it would let its owner choose what is
/// removed: in a folder that others may write to, they can put one in place of a folder at any moment.
struct ForeignLink {
    std::string path;

    bool operator==(const ForeignLink&) const = default;
};

using Unresolved = std::variant<Errno, ForeignLink>;

struct Resolved {
    std::string path;    ///< Its enclosing folder resolved through links, its last component kept.
    FileIdentity folder; ///< The enclosing folder that the resolution led to.
};

/// Resolves the links on the way to an absolute path one component at a time, following only those of the user and
/// of the system.
std::expected<Resolved, Unresolved> resolve(std::string_view path);

/// The path with its enclosing folder resolved through links and its last component kept.
std::expected<std::string, Unresolved> canonicalPath(std::string_view path);

// ---- By what lies inside

/// Judges what lies inside a path.
using ContentsCheck = std::function<SafetyVerdict(const std::string& path)>;

/// Checks contents against a scanned tree, which it keeps alive. A folder that isn't in the tree is blocked.
/// The tree may be null; sample data counts as no tree.
ContentsCheck contentsCheck(std::shared_ptr<const FileTree> tree, std::string home);

/// Blocked when a media library lies inside the node or could hide in a part that wasn't scanned; a warning for a
/// Git repository, and for unscanned parts in the Library folder. Walks the whole subtree, in memory.
SafetyVerdict contentsVerdict(NodeId node, const FileTree& tree, std::string_view home);

struct Inside {
    std::optional<NodeId> library;
    std::optional<NodeId> repository;

    bool operator==(const Inside&) const = default;
};

/// The first media library below a node, and the first Git repository met on the way to it.
Inside lookInside(NodeId node, const FileTree& tree);

/// Whether a photo library is part of a simulated device's data, and so holds nobody's photos.
bool belongsToSimulatedDevice(NodeId node, const FileTree& tree);

} // namespace Safety
