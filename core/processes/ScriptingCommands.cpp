#include "core/processes/CommandReader.h"
#include "platform/base/Collections.h"

#include <algorithm>
#include <utility>

namespace ProgramCommand {
namespace {

bool isAmong(char letter, std::string_view letters) {
    return letters.contains(letter);
}

char takeLetter(std::string_view& letters) {
    const char letter = letters.front();
    letters.remove_prefix(1);
    return letter;
}

void skipAll(std::string_view& letters, std::string_view skipped) {
    letters.remove_prefix(std::min(letters.find_first_not_of(skipped), letters.size()));
}

/// Takes the next option and gives it without its first dash. Nothing where the options end: after "--", at "-", or
/// at a word that is none.
std::optional<std::string_view> takeOption(Reader& reader) {
    if (reader.atEnd() || !reader.peek().starts_with('-') || reader.peek() == "-") return std::nullopt;
    const std::string_view option = std::string_view(reader.peek()).substr(1);
    ++reader.position;
    return option == "-" ? std::nullopt : std::optional(option);
}

Program pythonModule(const std::optional<std::string>& module, Reader& reader) {
    const auto words = reader.words();
    if (!module || module->empty() || !words) return std::nullopt;
    const Program rest = reader.inFolder(*words);
    return rest ? "-m " + *module + ' ' + *rest : Program();
}

/// Skips what belongs to a letter in the middle of a cluster: a number, or the streams of "-C".
void skipPerlArgument(char letter, std::string_view& letters) {
    if (letter == 'C') {
        skipAll(letters, "0123456789IOESioDALa");
    } else if (letter == '0' && (letters.starts_with('x') || letters.starts_with('X'))) {
        takeLetter(letters);
        skipAll(letters, "0123456789abcdefABCDEF");
    } else if (letter == '0' || letter == 'l') {
        skipAll(letters, "01234567");
    }
}

} // namespace

Program python(Reader& reader) {
    while (auto letters = takeOption(reader)) {
        if (letters->starts_with('-')) {
            if (isOneOf(*letters, {"-help", "-version"}) || letters->starts_with("-help-")) return std::nullopt;
            if (*letters == "-check-hash-based-pycs") reader.take();
            continue;
        }
        while (!letters->empty()) {
            const char letter = takeLetter(*letters);
            if (isAmong(letter, "chV?")) return std::nullopt;
            if (letter == 'm') return pythonModule(reader.value(*letters), reader);
            if (isAmong(letter, "WX")) reader.value(std::exchange(*letters, {}));
        }
    }
    return script(reader);
}

Program ruby(Reader& reader) {
    bool isTool = false;
    while (auto letters = takeOption(reader)) {
        if (isOneOf(*letters, {"-help", "-version"})) return std::nullopt;
        if (letters->starts_with('-')) continue;
        while (!letters->empty()) {
            const char letter = takeLetter(*letters);
            if (isAmong(letter, "eh")) return std::nullopt;
            if (isAmong(letter, "FKxWT0")) break;
            if (letter == 'S') isTool = true;
            if (!isAmong(letter, "CIrE")) continue;
            const auto value = reader.value(std::exchange(*letters, {}));
            if (value && letter == 'C') reader.changeFolder(*value);
        }
    }
    return script(reader, isTool);
}

Program perl(Reader& reader) {
    bool isTool = false;
    while (auto letters = takeOption(reader)) {
        while (!letters->empty()) {
            const char letter = takeLetter(*letters);
            if (isAmong(letter, "eEhvV")) return std::nullopt;
            if (isAmong(letter, "MmxiFdD")) break;
            if (letter == 'S') isTool = true;
            if (letter == 'I') reader.value(std::exchange(*letters, {}));
            skipPerlArgument(letter, *letters);
        }
    }
    return script(reader, isTool);
}

Program php(Reader& reader) {
    Words server;
    while (auto option = takeOption(reader)) {
        const char letter = takeLetter(*option);
        if (isAmong(letter, "-raRBEhvilmsw")) return std::nullopt;
        if (!isAmong(letter, "fStcdzF")) continue;
        const auto value = reader.value(*option);
        if (!value) return std::nullopt;
        if (letter == 'f') return script(*value, reader);
        if (isAmong(letter, "St")) server.insert(server.end(), {std::string{'-', letter}, *value});
    }
    if (server.empty()) return script(reader);
    if (!reader.atEnd()) return reader.inFolder(server, Words{reader.peek()});
    return reader.complete ? reader.inFolder(server) : std::nullopt;
}

} // namespace ProgramCommand
