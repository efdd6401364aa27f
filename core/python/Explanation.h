#pragma once

#include "core/python/PythonRecords.h"
#include "core/python/Settling.h"

namespace PythonRecords {

/// Tells the user which packages a settled listing leaves out, and why. It names those that no other missing package
/// needs, and counts the rest.
NotEnough explain(const Settlement& settlement, const Listing& listing, Accounting& accounting);

/// The first three names, and how many more there are: "a, b, c and 2 more".
std::string shortList(std::vector<std::string> names);

} // namespace PythonRecords
