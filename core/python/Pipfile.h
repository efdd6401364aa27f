#pragma once

#include "core/python/Budget.h"
#include "core/python/Listing.h"

namespace PythonRecords {

/// The listing of the Pipfile named `file` in `folder`, with its development packages as the group "dev".
Listing pipfile(std::string_view text, const std::string& file, const std::string& folder, Budget& budget);

/// The same for a Pipfile.lock. A text that is not a JSON object lists nothing.
Listing pipfileLock(std::string_view text, const std::string& file, const std::string& folder, Budget& budget);

} // namespace PythonRecords
