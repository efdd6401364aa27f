#pragma once

#include "core/python/Budget.h"
#include "core/python/Listing.h"

namespace PythonRecords {

/// What the setup.py in `folder` says in plain lists and strings, outside its comments. Nothing is run.
/// None only for an empty file.
std::optional<ProjectInstall> setupPyInstall(std::string_view text, const std::string& folder, Budget& budget);

/// What the setup.cfg in `folder` says; none when it holds only the settings of other tools.
std::optional<ProjectInstall> setupCfgInstall(std::string_view text, const std::string& folder, Budget& budget);

} // namespace PythonRecords
