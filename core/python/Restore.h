#pragma once

#include "core/python/Installed.h"
#include "core/python/Listing.h"

namespace PythonRecords {

/// Why a listing that accounts for every package would still not bring back the environment named `environment` as
/// it is: its Python is unknown, gone or no longer accepted, the tool would make it differently or elsewhere, or
/// a file that it would be installed from is missing.
std::optional<Problem> restoreProblem(const Listing& listing, const Installed& installed,
                                      const std::string& environment);

/// The command line that, run in the project folder, sets the environment up again.
std::string restore(const Listing& listing, const Installed& installed, const std::string& environment);

} // namespace PythonRecords
