#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Paths as bytes. Nothing here touches the disk, and a view that is returned points into the argument.
namespace Path {

inline bool isAbsolute(std::string_view path) {
    return path.starts_with('/');
}

/// "/a/b/" gives "/a/b"; "/" stays.
std::string_view withoutTrailingSlashes(std::string_view path);
/// "/a/b.txt" and "/a/b.txt/" give "b.txt"; "/" gives "/".
std::string_view lastComponent(std::string_view path);
/// "/a/b" gives "/a"; "/a" and "/" give "/"; "a" gives "".
std::string_view parent(std::string_view path);
/// What follows the last dot of the last component: "gz" for "a.tar.gz", "" for ".profile" and "a.".
std::string_view extension(std::string_view path);
/// The path without its extension and that extension's dot.
std::string_view withoutExtension(std::string_view path);
/// The names between the slashes, empty ones left out.
std::vector<std::string_view> components(std::string_view path);

/// The two with exactly one slash between them; an empty side gives the other.
std::string append(std::string_view folder, std::string_view name);
/// Without repeated and trailing slashes, "." and "..". A relative path keeps the ".." that lead out of it, and
/// becomes "." when nothing is left.
std::string standardized(std::string_view path);

/// Whether `path` is `folder` or lies inside it, by whole components and exact bytes.
bool isAtOrInside(std::string_view path, std::string_view folder);
/// Whether `path` lies inside `folder` and is not the folder itself.
bool isInside(std::string_view path, std::string_view folder);
/// The rest of `path` below `folder`, "" for the folder itself; none for a path outside it.
std::optional<std::string_view> relativeTo(std::string_view path, std::string_view folder);

} // namespace Path
