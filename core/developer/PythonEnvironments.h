#pragma once

#include "core/developer/MarkerFiles.h"
#include "core/scan/FileTree.h"

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

/// Ties the virtual environments of a tree to the Python installations they were made from and can't run without.
namespace PythonEnvironments {

struct Environment {
    std::string path;
    /// Where it says its Python lies, in `comparable` form. Never empty.
    std::vector<std::string> bases;
};

struct Found {
    std::vector<Environment> environments;
    /// False when some environment was not read or names no Python.
    bool complete = true;
};

/// Reads at most `limit` environments.
Found find(const FileTree& tree, const std::string& home, const MarkerFiles& markers, std::size_t limit,
           std::stop_token stop = {});

/// The absolute paths that the text of a "pyvenv.cfg" gives for its Python, in `comparable` form.
std::vector<std::string> referencedPaths(std::string_view text);

/// A path normalised and in lower case.
std::string comparable(std::string_view path);

} // namespace PythonEnvironments
