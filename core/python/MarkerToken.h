#pragma once

#include <string_view>

namespace PythonRecords {

struct MarkerToken {
    enum class Kind { word, quoted, op, open, close, invalid, end };

    Kind kind = Kind::end;
    std::string_view text; ///< Of a quoted string, what stands between the quotes.

    bool operator==(const MarkerToken&) const = default;
};

/// Takes the next token off the front of a marker's text.
MarkerToken takeMarkerToken(std::string_view& rest);

} // namespace PythonRecords
