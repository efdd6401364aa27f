#include "core/python/SetupFiles.h"
#include "core/python/ValueScanners.h"
#include "core/python/Versions.h"
#include "platform/base/Strings.h"

namespace PythonRecords {
namespace {

constexpr auto npos = std::string_view::npos;

/// The length of the triple-quoted string that `source` begins with.
std::size_t tripleQuotedLength(std::string_view source) {
    const auto quotes = source.substr(0, 3);
    for (std::size_t i = quotes.size(); i < source.size(); ++i) {
        if (source.substr(i).starts_with(quotes)) return i + quotes.size();
        if (source[i] == '\\') ++i;
    }
    return source.size();
}

/// The source without its comments and its triple-quoted strings, which are the other way to comment code out.
std::string withoutComments(std::string_view source) {
    std::string code;
    while (!source.empty()) {
        std::size_t length = 1;
        if (source.front() == '#') {
            length = source.find_first_of("\r\n");
        } else if (source.starts_with(R"(""")") || source.starts_with("'''")) {
            length = tripleQuotedLength(source);
        } else {
            if (isQuote(source.front())) length += closingQuote(source, 0, Escapes::always);
            code += source.substr(0, length);
        }
        source.remove_prefix(std::min(length, source.size()));
    }
    return code;
}

void addRequirements(Requirements& to, std::string_view list, const std::string& folder, Budget& budget) {
    for (const auto& text : strings(list)) {
        if (auto parsed = requirement(text, folder)) budget.append(to, std::move(*parsed));
    }
}

/// Reads the entries of a dictionary that have the form `"name": [...]`.
RequirementsByName extrasIn(std::string_view dictionary, const std::string& folder, Budget& budget) {
    RequirementsByName extras;
    std::string_view rest = dictionary;
    for (std::size_t open; (open = rest.find_first_of("\"'")) != npos;) {
        const auto close = closingQuote(rest, open, Escapes::always);
        if (close == rest.size()) break;
        const auto name = rest.substr(open + 1, close - open - 1);
        rest = Strings::trimmedStart(rest.substr(close + 1));
        if (!rest.starts_with(':')) continue;
        rest = Strings::trimmedStart(rest.substr(1));
        if (!rest.starts_with('[')) continue;
        const auto list = bracketed(rest);
        if (!list) break;
        // A key such as ":python_version<'3'" is a condition, and can't be asked for.
        if (!name.empty() && !name.contains(':')) addRequirements(extras[normalized(name)], *list, folder, budget);
        rest.remove_prefix(list->size());
    }
    return extras;
}

std::string firstAssigned(std::string_view key, std::string_view code) {
    const auto values = stringsAssigned(key, code, KeyStart::word);
    return values.empty() ? "" : std::string(values.front());
}

} // namespace

std::optional<ProjectInstall> setupPyInstall(std::string_view text, const std::string& folder, Budget& budget) {
    if (Strings::trimmed(text).empty()) return std::nullopt;
    const std::string code = withoutComments(text);
    ProjectInstall install;
    if (!budget.split(code)) return install;

    install.names = normalizedNames({firstAssigned("name", code)});
    if (const auto list = written("install_requires", '[', code)) {
        addRequirements(install.dependencies, *list, folder, budget);
    }
    if (const auto dictionary = written("extras_require", '{', code)) {
        install.extras = extrasIn(*dictionary, folder, budget);
    }
    if (!valuesAfter("python_requires", code, KeyStart::word).empty()) {
        const std::string need = firstAssigned("python_requires", code);
        install.pythonNeeds.push_back({need, "python_requires in setup.py", specifierMarker(need)});
    }
    return install;
}

} // namespace PythonRecords
