#pragma once

#include "core/python/Interpreter.h"
#include "core/python/Requirement.h"

namespace PythonRecords {

/// Whether a marker may use `word` as a variable.
bool isMarkerVariable(std::string_view word);

/// One comparison in a marker, of a variable with a quoted text.
struct MarkerComparison {
    std::string_view variable;
    std::string_view op; ///< A comparison operator, "in" or "not in".
    std::string_view literal;
    bool variableFirst = true;

    Truth evaluate(const Interpreter& python, const Names& extras) const;
};

} // namespace PythonRecords
