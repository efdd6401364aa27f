#pragma once

#include "platform/base/Value.h"

namespace PropertyList {

/// Reads an XML or binary property list. None when it is damaged, absurdly nested, or refers to its own parts so
/// often that it would fill the memory.
std::optional<Value> parse(std::string_view bytes);

} // namespace PropertyList
