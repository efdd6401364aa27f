#pragma once

#include "core/python/Budget.h"

#include <string>
#include <string_view>
#include <vector>

namespace PythonRecords {

/// One `key = value` of a TOML file.
struct TomlEntry {
    std::string table;       ///< The header's segments and the key's dotted prefix, joined with ".".
    std::string key;         ///< The key's last segment.
    std::string value;       ///< As written, with its quotes and brackets but without comments.
    bool isCutShort = false; ///< The text ended before the value did, so it may hold lines that aren't its own.

    bool operator==(const TomlEntry&) const = default;
};

/// The entries of a TOML text, in order. Arrays and inline tables stay raw text, and lines that aren't understood are
/// skipped.
std::vector<TomlEntry> tomlEntries(std::string_view text, Budget& budget);

} // namespace PythonRecords
