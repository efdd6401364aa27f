#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

/// The interface is written in the words of the system it was first made for. This gives a text in the words of
/// the system it runs on: a sentence that says something else here is replaced whole, and otherwise each name of
/// that system's places and things becomes its counterpart here. Give it the texts of the interface, with their
/// placeholders, and never a name read from the disk or from a process: those are never changed.
namespace Wording {

std::string local(std::string_view text);

/// `local` of the pattern, with the values put in afterwards, so that a name put in stays as it is.
template <typename... Values>
std::string format(std::string_view pattern, Values&&... values) {
    return fmt::format(fmt::runtime(local(pattern)), std::forward<Values>(values)...);
}

} // namespace Wording
