#pragma once

#include <string_view>

/// A binary property list, {"\0": "v"} with its key in UTF-16, that the property list library aborts on when it
/// reads it unchecked.
constexpr std::string_view hostilePropertyList{"bplist00\xD1\x01\x02\x61\0\0\x51v\x08\x0B\x0E"
                                               "\0\0\0\0\0\0\x01\x01"
                                               "\0\0\0\0\0\0\0\x03"
                                               "\0\0\0\0\0\0\0\0"
                                               "\0\0\0\0\0\0\0\x10",
                                               51};
