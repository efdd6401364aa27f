#include "platform/base/Path.h"

#include "platform/base/Strings.h"

namespace Path {

std::string_view withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    return path;
}

std::string_view lastComponent(std::string_view path) {
    path = withoutTrailingSlashes(path);
    return path == "/" ? path : path.substr(path.rfind('/') + 1);
}

std::string_view parent(std::string_view path) {
    path = withoutTrailingSlashes(path);
    return withoutTrailingSlashes(path.substr(0, path.rfind('/') + 1));
}

std::string_view extension(std::string_view path) {
    const std::string_view name = lastComponent(path);
    const std::size_t dot = name.rfind('.');
    return name.substr(dot == std::string_view::npos || dot == 0 ? name.size() : dot + 1);
}

std::string_view withoutExtension(std::string_view path) {
    path = withoutTrailingSlashes(path);
    const std::size_t size = extension(path).size();
    return size == 0 ? path : path.substr(0, path.size() - size - 1);
}

std::vector<std::string_view> components(std::string_view path) {
    return Strings::split(path, '/');
}

std::string append(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    folder = withoutTrailingSlashes(folder);
    while (name.starts_with('/'))
        name.remove_prefix(1);

    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (folder != "/" && !name.empty()) path += '/';
    path += name;
    return path;
}

std::string standardized(std::string_view path) {
    std::vector<std::string_view> kept;
    for (const std::string_view name : components(path)) {
        if (name == ".") continue;
        if (name == ".." && !kept.empty() && kept.back() != "..")
            kept.pop_back();
        else if (name != ".." || !isAbsolute(path))
            kept.push_back(name);
    }
    if (isAbsolute(path)) return "/" + Strings::joined(kept, "/");
    return kept.empty() && !path.empty() ? "." : Strings::joined(kept, "/");
}

std::optional<std::string_view> relativeTo(std::string_view path, std::string_view folder) {
    folder = withoutTrailingSlashes(folder);
    path = withoutTrailingSlashes(path);
    if (folder.empty() || !path.starts_with(folder)) return std::nullopt;
    const std::string_view rest = path.substr(folder.size());
    return rest.empty() || folder == "/" ? rest : Strings::afterPrefix(rest, "/");
}

bool isAtOrInside(std::string_view path, std::string_view folder) {
    return relativeTo(path, folder).has_value();
}

bool isInside(std::string_view path, std::string_view folder) {
    const auto rest = relativeTo(path, folder);
    return rest && !rest->empty();
}

} // namespace Path
