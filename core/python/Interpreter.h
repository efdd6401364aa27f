#pragma once

#include "core/python/Versions.h"

namespace PythonRecords {

/// What is known about a Python.
struct Interpreter {
    std::optional<Numbers> version;            ///< Two or three numbers.
    std::optional<std::string> implementation; ///< In lower case, such as "cpython".
    std::optional<std::int64_t> lowestPatch;   ///< With two numbers: the least that the third can be.

    bool operator==(const Interpreter&) const = default;

    bool hasVersion() const { return version && version->size() >= 2; }

    /// The first two numbers. The version must be known.
    Numbers majorMinor() const { return {version->at(0), version->at(1)}; }

    /// This Python or a later patch release of it, which is what its program may have become since.
    /// The version must be known.
    Interpreter orLaterPatch() const {
        Interpreter later{.version = majorMinor(), .implementation = implementation};
        if (version->size() > 2) later.lowestPatch = version->at(2);
        return later;
    }
};

} // namespace PythonRecords
