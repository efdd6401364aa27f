#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The folders that the developer catalog reports, which other analyses must not list again. Blind to letter case.
class DeveloperFolders {
public:
    explicit DeveloperFolders(const std::string& home);

    /// Whether the path is one of them or lies inside one.
    bool cover(std::string_view path) const;
    /// The same, or one of them lies inside the path.
    bool overlap(std::string_view path) const;

private:
    std::vector<std::string> folders_;
};
