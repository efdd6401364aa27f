#include "core/text/ConfigurationLines.h"

#include "platform/base/Strings.h"

namespace VersionPins {

std::vector<std::vector<std::string>> lines(std::string_view text) {
    std::vector<std::vector<std::string>> result;
    for (std::string_view line : Strings::lines(text)) {
        const auto words = Strings::splitAtAny(line.substr(0, line.find('#')), " \t");
        if (!words.empty()) result.emplace_back(words.begin(), words.end());
    }
    return result;
}

std::string_view withoutComment(std::string_view line) {
    char openQuote = 0;
    for (std::size_t index = 0; index < line.size(); ++index) {
        const char c = line[index];
        if (openQuote != 0) {
            if (c == openQuote) openQuote = 0;
        } else if (c == '"' || c == '\'') {
            openQuote = c;
        } else if (c == '#') {
            return line.substr(0, index);
        }
    }
    return line;
}

} // namespace VersionPins
