#pragma once

#include "core/developer/MarkerFiles.h"
#include "core/developer/VersionManager.h"
#include "core/scan/FileTree.h"

#include <cstddef>
#include <map>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Reads the small files in which projects name the language version they want. Versions come back as written.
namespace VersionPins {

using VersionAnalyzer::Language;

struct Pin {
    std::string value;
    std::string file; ///< The path of the pin file.

    bool operator==(const Pin&) const = default;
};

struct Found {
    std::map<Language, std::vector<Pin>> pins;
    /// The languages with a pin file that was found but not read.
    std::set<Language> incomplete;
};

using Versions = std::vector<std::pair<Language, std::string>>;

std::vector<std::string> fileNames();

/// The pins of the tree's projects, leaving out dependencies, caches and the Trash. Reads at most `limit` files for
/// each language, and as many of those that can name any language.
Found collect(const FileTree& tree, const std::string& home, const MarkerFiles& markers, std::size_t limit,
              std::stop_token stop = {});

/// The versions pinned for the whole account.
std::map<Language, std::vector<std::string>> global(const std::string& home);

/// The versions that a pin file of this name asks for, in its order. What is malformed is skipped.
Versions parse(std::string_view fileName, std::string_view text);

} // namespace VersionPins
