#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Command lines that sh, bash and zsh read back as exactly the arguments they were made from.
namespace Shell {

/// Whether the text holds nothing but ASCII letters, ASCII digits and the characters of `allowing`.
bool isPlain(std::string_view text, std::string_view allowing);

/// One argument: unchanged when it is plain, else in single quotes.
std::string quote(std::string_view argument);

/// The quoted arguments, separated by blanks.
std::string command(const std::vector<std::string>& arguments);

} // namespace Shell

namespace TerminalScript {

/// The text as a string of the script language, quotes included.
std::string literal(std::string_view text);

/// The script that opens Terminal and runs the command there. A command that holds a line break or any other
/// control character has none: in a terminal it could end the line early and start another command.
std::optional<std::string> source(std::string_view command);

} // namespace TerminalScript
