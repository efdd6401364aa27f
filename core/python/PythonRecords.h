#pragma once

#include "core/scan/FileTree.h"

#include <optional>
#include <stop_token>
#include <string>
#include <variant>

/// Tells whether a Python virtual environment can be set up again from the files of its project. It reads a few small
/// text files beside the scanned tree, runs nothing and keeps no state. Doubt never gives `Listed`.
namespace PythonRecords {

/// The project lists everything installed.
struct Listed {
    std::string file;    ///< The file, or several joined for a sentence.
    std::string restore; ///< The command line that, run in the project folder, sets the environment up again.

    bool operator==(const Listed&) const = default;
};

/// The project's files don't show that the environment can come back as it is.
struct NotEnough {
    std::string note;        ///< A few words, for a badge.
    std::string explanation; ///< Whole sentences.

    bool operator==(const NotEnough&) const = default;
};

/// No file of the project lists packages, and nothing else is worth saying.
struct Nothing {
    bool operator==(const Nothing&) const = default;
};

} // namespace PythonRecords

/// The verdict on one virtual environment.
using PythonRecord = std::variant<PythonRecords::Listed, PythonRecords::NotEnough, PythonRecords::Nothing>;

namespace PythonRecords {

/// The verdict on `environment`, from the files in `folder`, its parent, in the home folder `home`. Once `stop` is
/// requested the answer comes early and means nothing.
PythonRecord judge(NodeId folder, NodeId environment, const FileTree& tree, const std::string& home,
                   std::stop_token stop = {});

/// The name of the first file in `folder` that is a usable list of packages.
std::optional<std::string> firstListingFile(NodeId folder, const FileTree& tree, const std::string& home,
                                            std::stop_token stop = {});

} // namespace PythonRecords
