#pragma once

#include "platform/system/Subprocess.h"

#include <optional>
#include <string>
#include <vector>

namespace HelperProgram {

using Result = Subprocess::Result;

/// Runs a program without input and returns what it wrote as valid UTF-8. One that overruns its time-out is asked
/// to end and killed two seconds later. Blocks, so it is not for the main thread.
Result run(const std::string& path, const std::vector<std::string>& arguments, std::optional<Seconds> timeout,
           bool separateErrors);

} // namespace HelperProgram
