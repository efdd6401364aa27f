#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

/// What this operating system adds to the places that are never removed. All paths are absolute.
namespace ProtectedPlaces {

/// Protected with everything inside, except for the volumes that are mounted there.
std::span<const std::string_view> system();

/// Protected themselves, but not what lies inside them.
std::vector<std::string> essential(const std::string& home);

/// Whether a lower-cased path is one of the folders that make up a Trash on a mount.
bool isPartOfMountTrash(std::string_view path);

struct Secret {
    enum class Kind { passwords, keys };

    std::string path;
    Kind kind = Kind::passwords;
};

/// Protected with everything inside, as are the folders around them.
std::vector<Secret> secrets(const std::string& home);

/// The running application on disk; empty when that can't be found out.
std::string ownProgram();

} // namespace ProtectedPlaces
