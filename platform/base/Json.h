#pragma once

#include "platform/base/Value.h"

/// JSON texts. Writing never fails: bytes that are not UTF-8 become U+FFFD, and what JSON has no form for becomes
/// null. Keys come in the order of their bytes, and "/" is written "\/", as in all the files we keep.
namespace Json {

/// None for anything but one well-formed value nested at most 512 deep.
std::optional<Value> parse(std::string_view text);

/// On one line, without spaces.
std::string compact(const Value& value);
/// One element a line, indented by two spaces, with " : " after a key and no line break at the end.
std::string pretty(const Value& value);

} // namespace Json
