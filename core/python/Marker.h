#pragma once

#include "core/python/Interpreter.h"
#include "core/python/Requirement.h"

namespace PythonRecords {

/// Stands for a condition on the Python that can't be expressed as a marker. It never holds, but it is no fault of the
/// file it came from.
inline constexpr std::string_view untranslatedMarker = "?";

/// Whether an environment marker (PEP 508) holds for `python` on this system, with `extras` asked for. It is `unknown`
/// when it depends on something that isn't known, such as the processor, and none when the text can't be read.
std::optional<Truth> evaluateMarker(std::string_view marker, const Interpreter& python, const Names& extras = {});

/// One marker that holds when all of `markers` do; none when they say nothing.
std::optional<std::string> joined(const std::vector<std::string>& markers);

} // namespace PythonRecords
