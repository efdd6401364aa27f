#pragma once

#include "core/python/Budget.h"

namespace PythonRecords {

struct LockedPackages {
    Names all;
    Names project; ///< Those whose source is the project's own folder.
};

/// The packages in the lock file of uv, Poetry or PDM.
LockedPackages lockPackages(std::string_view text, Budget& budget);

} // namespace PythonRecords
