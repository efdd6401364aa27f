#include "core/developer/VersionPins.h"

#include "core/developer/ToolFiles.h"
#include "core/text/ConfigurationLines.h"
#include "platform/base/Collections.h"
#include "platform/base/Regex.h"
#include "platform/base/Strings.h"
#include "platform/system/TrashFolder.h"

namespace VersionPins {
namespace {

enum class Syntax { firstWord, everyWord, sdkman, toolVersions, mise };

struct PinFile {
    std::string_view name;
    Syntax syntax;
    /// None for a file that can pin any language.
    std::optional<Language> language;
};

/// In the order they are read.
constexpr PinFile pinFiles[] = {
    {".java-version", Syntax::firstWord, Language::java},
    {".mise.local.toml", Syntax::mise},
    {".mise.toml", Syntax::mise},
    {".node-version", Syntax::firstWord, Language::node},
    {".nvmrc", Syntax::firstWord, Language::node},
    {".python-version", Syntax::everyWord, Language::python},
    {".ruby-version", Syntax::firstWord, Language::ruby},
    {".sdkmanrc", Syntax::sdkman, Language::java},
    {".tool-versions", Syntax::toolVersions},
    {"mise.local.toml", Syntax::mise},
    {"mise.toml", Syntax::mise},
};

struct GlobalPinFile {
    const char* pathInHome;
    std::string_view readAs;
};

constexpr GlobalPinFile globalPinFiles[] = {
    {"/.tool-versions", ".tool-versions"},
    {"/.config/mise/config.toml", "mise.toml"},
    {"/.mise.toml", "mise.toml"},
    {"/mise.toml", "mise.toml"},
};

constexpr std::pair<std::string_view, Language> tools[] = {
    {"nodejs", Language::node}, {"node", Language::node}, {"python", Language::python},
    {"ruby", Language::ruby},   {"java", Language::java},
};

constexpr std::string_view ignoredFragments[] = {"/node_modules/", "/site-packages/", "/.git/", "/Library/Caches/",
                                                 "/.Trash/"};

bool isIgnored(std::string_view path, const std::string& home) {
    return std::ranges::any_of(ignoredFragments, [&](std::string_view fragment) { return path.contains(fragment); }) ||
           TrashFolder::holding(path, home);
}

/// Adds what a file for several tools asks of one of them, when that is a fixed version of a language we track.
void addToolVersion(Versions& versions, std::string_view tool, std::string_view value) {
    if (value.empty() || value.contains(':') || isOneOf(Strings::asciiLowercased(value), {"system", "latest", "lts"}))
        return;
    for (const auto& [name, language] : tools)
        if (Strings::equalIgnoringAsciiCase(tool, name)) versions.emplace_back(language, value);
}

/// A dotted TOML key without its quotes and blanks.
std::string unquoted(std::string_view key) {
    const auto bare = [](std::string_view piece) { return Strings::trimmed(Strings::trimmedSpaces(piece), "\"'"); };
    return Strings::joined(mapped(Strings::split(key, '.'), bare), ".");
}

/// The strings of a TOML value; of an inline table, only its version.
std::vector<std::string_view> versionsIn(std::string_view value) {
    static const Regex versionField(R"(version\s*=\s*(["'][^"']*["']))");
    std::vector<std::string_view> versions;
    for (std::size_t start; (start = value.find_first_of("\"'{")) != value.npos;) {
        const bool isTable = value[start] == '{';
        const std::size_t end = value.find(isTable ? '}' : value[start], start + 1);
        const std::string_view inside = value.substr(start + 1, end - start - 1);
        if (!isTable && end != value.npos) versions.push_back(Strings::trimmedSpaces(inside));
        if (const auto field = isTable ? versionField.find(inside) : std::nullopt) {
            const std::string_view quoted = (*field)[1];
            if (quoted.front() == quoted.back())
                versions.push_back(Strings::trimmedSpaces(quoted.substr(1, quoted.size() - 2)));
        }
        if (end == value.npos) break;
        value.remove_prefix(end + 1);
    }
    return versions;
}

std::string tableName(std::string_view header) {
    const auto halves = Strings::cut(header.substr(header.starts_with("[[") ? 2 : 1), "]");
    return halves ? unquoted(halves->before) : "";
}

/// The tool whose version a key of a mise file sets.
std::optional<std::string_view> toolOf(std::string_view table, std::string_view key) {
    if (table == "tools") return key;
    if (table.empty()) return Strings::afterPrefix(key, "tools.");
    return key == "version" ? Strings::afterPrefix(table, "tools.") : std::nullopt;
}

Versions miseTools(std::string_view text) {
    const auto content =
        mapped(Strings::lines(text), [](auto line) { return Strings::trimmedSpaces(withoutComment(line)); });
    Versions versions;
    std::string table;
    for (auto line = content.begin(); line != content.end(); ++line) {
        if (line->starts_with('[')) {
            table = tableName(*line);
            continue;
        }
        const auto assignment = Strings::cut(*line, "=");
        if (!assignment) continue;
        const std::string key = unquoted(assignment->before);
        const auto tool = toolOf(table, key);
        if (!tool) continue;

        std::string value(Strings::trimmedSpaces(assignment->after));
        for (bool isOpen = value.starts_with('[') && !value.contains(']'); isOpen; isOpen = !line->contains(']')) {
            if (++line == content.end()) return versions;
            value.append(" ").append(*line);
        }
        for (std::string_view version : versionsIn(value))
            addToolVersion(versions, *tool, version);
    }
    return versions;
}

Versions parse(const PinFile& file, std::string_view text) {
    if (file.syntax == Syntax::mise) return miseTools(text);
    Versions versions;
    for (const std::vector<std::string>& words : lines(text)) {
        const std::string& first = words.front();
        if (file.syntax == Syntax::firstWord) return {{*file.language, first}};
        if (file.syntax == Syntax::everyWord)
            for (const std::string& word : words)
                versions.emplace_back(*file.language, word);
        if (file.syntax == Syntax::toolVersions)
            for (const std::string& word : std::span(words).subspan(1))
                addToolVersion(versions, first, word);
        if (file.syntax == Syntax::sdkman && Strings::asciiLowercased(first).starts_with("java="))
            versions.emplace_back(*file.language, Strings::cut(first, "=")->after);
    }
    return versions;
}

void markIncomplete(Found& found, const PinFile& file) {
    for (const auto& [name, language] : tools)
        if (!file.language || file.language == language) found.incomplete.insert(language);
}

} // namespace

std::vector<std::string> fileNames() {
    return mapped(pinFiles, [](const PinFile& file) { return std::string(file.name); });
}

Versions parse(std::string_view fileName, std::string_view text) {
    const PinFile* file = firstWhere(pinFiles, [&](const PinFile& row) { return row.name == fileName; });
    return file ? parse(*file, text) : Versions();
}

Found collect(const FileTree& tree, const std::string& home, const MarkerFiles& markers, std::size_t limit,
              std::stop_token stop) {
    Found found;
    std::map<std::optional<Language>, std::size_t> filesRead;
    for (const PinFile& file : pinFiles) {
        for (NodeId node : markers.named(file.name)) {
            const std::string path = tree.path(node);
            if (tree.isDirectory(node) || isIgnored(path, home)) continue;
            if (filesRead[file.language]++ >= limit || stop.stop_requested()) {
                markIncomplete(found, file);
                break;
            }
            if (const auto text = ToolFiles::text(tree, node, home))
                for (const auto& [language, value] : parse(file, *text))
                    found.pins[language].push_back({value, path});
            else
                markIncomplete(found, file);
        }
    }
    return found;
}

std::map<Language, std::vector<std::string>> global(const std::string& home) {
    std::map<Language, std::vector<std::string>> pins;
    for (const GlobalPinFile& file : globalPinFiles)
        for (const auto& [language, value] :
             parse(file.readAs, ToolFiles::text(home + file.pathInHome, home).value_or("")))
            pins[language].push_back(value);
    return pins;
}

} // namespace VersionPins
