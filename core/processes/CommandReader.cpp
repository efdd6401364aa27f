#include "core/processes/CommandReader.h"

#include "core/text/Shell.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

namespace ProgramCommand {
namespace {

constexpr std::string_view packageManagers[] = {"npm",  "npm-cli", "npx",     "npx-cli", "pnpm",
                                                "pnpx", "yarn",    "yarnpkg", "corepack"};

Stop atNextWord(const Reader& reader) {
    if (!reader.atEnd()) return Stop::atProgram;
    return reader.complete ? Stop::noProgram : Stop::cutShort;
}

} // namespace

std::optional<std::string> Reader::take() {
    return atEnd() ? std::nullopt : std::optional(arguments[position++]);
}

std::optional<std::string> Reader::value(std::string_view attached) {
    return attached.empty() ? take() : std::string(attached);
}

std::optional<Words> Reader::rest() {
    if (!complete) return std::nullopt;
    const auto left = arguments.subspan(position);
    position = arguments.size();
    return Words(left.begin(), left.end());
}

std::optional<Words> Reader::words() {
    Words taken;
    while (!atEnd() && !peek().starts_with('-'))
        taken.push_back(*take());
    return atEnd() && !complete ? std::nullopt : std::optional(std::move(taken));
}

void Reader::changeFolder(const std::string& to) {
    folder = place(to).value_or("");
}

Program Reader::place(const std::string& word) const {
    if (Path::isAbsolute(word)) return word;
    return folder.empty() ? Program() : folder + '/' + word;
}

Program Reader::inFolder(const Words& words) const {
    if (folder.empty()) return std::nullopt;
    return Shell::command(words) + (words.empty() ? "in " : " in ") + folder;
}

Program Reader::inFolder(Words first, const std::optional<Words>& more) const {
    if (!more) return std::nullopt;
    appendAll(first, *more);
    return inFolder(first);
}

Stop skipOptions(Reader& reader, const Options& options, Words& naming, Stop afterDoubleDash) {
    while (!reader.atEnd() && reader.peek().starts_with('-') && reader.peek() != "-") {
        const std::string word = *reader.take();
        if (word == "--") return afterDoubleDash == Stop::atProgram ? atNextWord(reader) : afterDoubleDash;

        const auto halves = word.starts_with("--") ? Strings::cut(word, "=") : std::nullopt;
        const std::string name(halves ? halves->before : word);
        if (contains(options.stops, name)) return Stop::noProgram;

        const bool namesProgram = contains(options.namesProgram, name);
        const bool changesFolder = contains(options.changesFolder, name);
        if (!namesProgram && !changesFolder && !contains(options.takesValue, name)) continue;

        const auto value = halves ? std::string(halves->after) : reader.take();
        if (!value) break;
        if (namesProgram) naming.insert(naming.end(), {name, *value});
        if (changesFolder) reader.changeFolder(*value);
    }
    return atNextWord(reader);
}

Program script(Reader& reader, bool tool) {
    return script(reader.take().value_or(""), reader, tool);
}

Program script(const std::string& word, Reader& reader, bool tool) {
    const Program placed = word.empty() || word == "-" ? std::nullopt : reader.place(word);
    if (!placed) return std::nullopt;
    if (isPackageManager(word)) return reader.inFolder({*placed}, reader.rest());
    if (tool || isTool(word)) return reader.inFolder({*placed}, reader.words());
    return placed;
}

bool isPackageManager(std::string_view word) {
    const std::string file = Unicode::lowercased(Path::lastComponent(word));
    std::string_view name = file;
    for (const std::string_view ending : {".js", ".cjs", ".mjs"})
        name = Strings::beforeSuffix(name, ending).value_or(name);
    return contains(packageManagers, name);
}

bool isTool(std::string_view path) {
    return isOneOf(Path::lastComponent(Path::parent(path)), {"bin", ".bin"});
}

} // namespace ProgramCommand
