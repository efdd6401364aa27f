#include "core/text/Shell.h"

#include "platform/base/Strings.h"

#include <algorithm>

namespace Shell {

bool isPlain(std::string_view text, std::string_view allowing) {
    return std::ranges::all_of(text,
                               [allowing](char c) { return Strings::isAsciiAlphanumeric(c) || allowing.contains(c); });
}

std::string quote(std::string_view argument) {
    // zsh expands a word that begins with "=" to the path of a command.
    if (!argument.empty() && !argument.starts_with('=') && isPlain(argument, "._@+/:=-")) return std::string(argument);
    return "'" + Strings::replaced(argument, "'", R"('\'')") + "'";
}

std::string command(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += quote(argument);
    }
    return line;
}

} // namespace Shell

namespace TerminalScript {
namespace {

bool holdsControlCharacter(std::string_view text) {
    while (!text.empty()) {
        const Strings::CodePoint next = Strings::firstCodePoint(text);
        if (next.value < 0x20 || (next.value >= 0x7F && next.value <= 0x9F) || Strings::isLineBreak(next.value))
            return true;
        text.remove_prefix(next.size);
    }
    return false;
}

} // namespace

std::string literal(std::string_view text) {
    return '"' + Strings::replaced(Strings::replaced(text, "\\", "\\\\"), "\"", "\\\"") + '"';
}

std::optional<std::string> source(std::string_view command) {
    if (holdsControlCharacter(command)) return std::nullopt;
    return "tell application \"Terminal\"\nactivate\ndo script " + literal(command) + "\nend tell";
}

} // namespace TerminalScript
