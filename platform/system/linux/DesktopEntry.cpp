#include "platform/system/linux/DesktopEntry.h"

#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/Files.h"

#include <cstdlib>
#include <map>
#include <utility>

namespace {

constexpr std::size_t longestFile = 1 << 20;

using Values = std::map<std::string_view, std::string_view, std::less<>>;

Values mainGroup(std::string_view text) {
    Values values;
    bool isInside = false;
    for (const std::string_view raw : Strings::lines(text)) {
        const std::string_view line = Strings::trimmed(raw);
        if (line.starts_with('['))
            isInside = line == "[Desktop Entry]";
        else if (const auto equals = line.find('='); isInside && equals != line.npos)
            values.emplace(Strings::trimmed(line.substr(0, equals)), Strings::trimmed(line.substr(equals + 1)));
    }
    return values;
}

std::string value(const Values& values, std::string_view key) {
    constexpr std::string_view escapes = "sntr\\";
    constexpr std::string_view meanings = " \n\t\r\\";
    const auto found = values.find(key);
    const std::string_view raw = found == values.end() ? std::string_view() : found->second;
    std::string text;
    for (std::size_t at = 0; at < raw.size(); ++at) {
        const auto escape = raw[at] == '\\' && at + 1 < raw.size() ? escapes.find(raw[at + 1]) : escapes.npos;
        text += escape == escapes.npos ? raw[at] : meanings[escape];
        at += escape == escapes.npos ? 0 : 1;
    }
    return text;
}

std::string localizedName(const Values& values, std::string_view locale) {
    const std::string_view region = locale.substr(0, locale.find_first_of(".@"));
    for (const std::string_view language : {region, region.substr(0, region.find('_'))}) {
        if (std::string name = value(values, "Name[" + std::string(language) + ']'); !name.empty()) return name;
    }
    return value(values, "Name");
}

/// Single quotes are not in the standard, but common in real files.
std::vector<std::string> commandWords(std::string_view line) {
    std::vector<std::string> words;
    bool isInWord = false;
    char quote = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char character = line[at];
        if (quote == 0 && (character == ' ' || character == '\t')) {
            isInWord = false;
            continue;
        }
        if (!std::exchange(isInWord, true)) words.emplace_back();
        if (character == quote)
            quote = 0;
        else if (quote == 0 && (character == '"' || character == '\''))
            quote = character;
        else if (character == '\\' && quote != '\'' && at + 1 < line.size())
            words.back() += line[++at];
        else
            words.back() += character;
    }
    return words;
}

/// Fills in the field codes. There is no document to open, so a word that holds only codes for one is dropped. Each
/// code may paste the whole name, so the result is bounded by what the system would run, not by the entry's size: a
/// command past that is none, and the entry is passed over.
std::vector<std::string> expanded(const std::vector<std::string>& words, const DesktopEntry& entry) {
    constexpr std::size_t longestWord = std::size_t{128} << 10;
    constexpr std::size_t longestCommand = std::size_t{1} << 20;
    std::vector<std::string> command;
    std::size_t commandSize = 0;
    for (const std::string& word : words) {
        std::string text;
        for (std::size_t at = 0; at < word.size(); ++at) {
            const bool isCode = word[at] == '%' && at + 1 < word.size();
            const char code = isCode ? word[++at] : 0;
            const std::string_view piece = !isCode       ? std::string_view(word).substr(at, 1)
                                           : code == '%' ? "%"
                                           : code == 'c' ? std::string_view(entry.name)
                                           : code == 'k' ? std::string_view(entry.path)
                                                         : "";
            if (piece.size() > longestWord - text.size()) return {};
            text += piece;
        }
        if ((commandSize += text.size() + 1) > longestCommand) return {};
        if (!text.empty() || word.empty()) command.push_back(std::move(text));
    }
    return command;
}

std::string_view userLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* locale = std::getenv(variable); locale && *locale) return locale;
    }
    return {};
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(const std::string& path) {
    const auto text = Files::read(path, longestFile);
    return text ? parse(*text, path, userLocale()) : std::nullopt;
}

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text, const std::string& path,
                                                std::string_view locale) {
    const Values values = mainGroup(text);
    const auto isSet = [&](std::string_view key) { return value(values, key) == "true"; };
    if (value(values, "Type") != "Application" || isSet("Hidden") || isSet("Terminal")) return std::nullopt;

    DesktopEntry entry{
        .path = path,
        .name = localizedName(values, locale),
        .icon = value(values, "Icon"),
        .windowClass = value(values, "StartupWMClass"),
        .folder = value(values, "Path"),
        .isInMenus = !isSet("NoDisplay"),
        .startsAtLogin = value(values, "X-GNOME-Autostart-enabled") != "false",
    };
    entry.command = expanded(commandWords(value(values, "Exec")), entry);
    return entry.command.empty() ? std::nullopt : std::optional(std::move(entry));
}

std::string DesktopEntry::id() const {
    return std::string(Path::withoutExtension(Path::lastComponent(path)));
}
