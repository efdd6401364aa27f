#include "core/processes/ProgramCommand.h"

#include "core/processes/CommandReader.h"
#include "core/processes/ProcessList.h"
#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <algorithm>
#include <utility>

namespace ProgramCommand {
namespace {

constexpr std::pair<std::string_view, Family> runtimes[] = {
    {"node", Family::node},     {"bun", Family::bun},        {"deno", Family::deno},     {"dotnet", Family::dotnet},
    {"python", Family::python}, {"python3", Family::python}, {"ruby", Family::ruby},     {"perl", Family::perl},
    {"php", Family::php},       {"java", Family::java},      {"beam.smp", Family::beam}, {"erl", Family::beam},
};

constexpr std::string_view runners[] = {"npm",  "npx",      "pnpm", "pnpx",  "yarn",   "yarnpkg",
                                        "bunx", "corepack", "uv",   "uvx",   "poetry", "pipenv",
                                        "pdm",  "hatch",    "rye",  "cargo", "go"};

constexpr std::size_t argumentsOfOlderRule = 16;
constexpr std::string_view olderValueOptions[] = {"-cp", "-classpath", "--class-path", "-r", "--require", "-I",
                                                  "-X",  "--import",   "--loader",     "-W", "-O"};

/// Whether a runtime's name may go on like this: "", "3.12", "22", ".exe".
bool isVersionEnding(std::string_view ending) {
    if (ending.starts_with('.')) return true;
    return std::ranges::all_of(Unicode::characters(ending), [](std::string_view character) {
        return character == "." || Unicode::isNumber(Strings::firstCodePoint(character).value);
    });
}

Program read(Family family, Reader& reader) {
    switch (family) {
    case Family::node: return node(reader);
    case Family::bun: return bun(reader);
    case Family::deno: return deno(reader);
    case Family::dotnet: return dotnet(reader);
    case Family::python: return python(reader);
    case Family::ruby: return ruby(reader);
    case Family::perl: return perl(reader);
    case Family::php: return php(reader);
    case Family::java: return java(reader);
    case Family::beam: return beam(reader);
    case Family::runner: return reader.inFolder({}, reader.rest());
    }
    std::unreachable();
}

} // namespace

std::optional<Family> family(std::string_view name) {
    const std::string lower = Unicode::lowercased(name);
    if (contains(runners, lower)) return Family::runner;
    for (const auto& [runtime, itsFamily] : runtimes) {
        const auto ending = Strings::afterPrefix(lower, runtime);
        if (ending && isVersionEnding(*ending)) return itsFamily;
    }
    return std::nullopt;
}

std::optional<Family> family(const ProcessMemory& process) {
    // What a process without a file calls itself can't be checked, so it doesn't make it an interpreter.
    if (process.executableIsGone) return family(Path::lastComponent(process.path));
    if (const auto found = family(process.name)) return found;
    if (const auto found = family(Path::lastComponent(process.path))) return found;
    return process.arguments.empty() ? std::nullopt : family(Path::lastComponent(process.arguments.front()));
}

std::optional<std::string> program(const ProcessMemory& process) {
    const auto itsFamily = family(process);
    if (process.arguments.empty() || !itsFamily) return std::nullopt;
    Reader reader{std::span(process.arguments).subspan(1), process.argumentsComplete, process.workingDirectory};
    const bool isWiped = !reader.atEnd() && std::ranges::all_of(reader.arguments, &std::string::empty);
    return isWiped ? std::nullopt : read(*itsFamily, reader);
}

std::optional<std::string> olderProgram(const ProcessMemory& process) {
    if (!ProcessList::isRuntime(process.name)) return std::nullopt;
    const std::size_t count = std::min(process.arguments.size(), argumentsOfOlderRule);
    Reader reader{
        .arguments = std::span(process.arguments).first(count), .folder = process.workingDirectory, .position = 1};

    while (const auto word = reader.take()) {
        if (isOneOf(*word, {"-c", "-e", "--eval"})) return std::nullopt;
        if (!word->starts_with('-')) return reader.place(*word).value_or(*word);
        if (contains(olderValueOptions, *word)) reader.take();
        if (!isOneOf(*word, {"-m", "-jar"})) continue;

        const auto value = reader.take();
        if (!value) return std::nullopt;
        if (*word == "-jar") return "-jar " + reader.place(*value).value_or(*value);
        return "-m " + *value + (reader.folder.empty() ? "" : " in " + reader.folder);
    }
    return std::nullopt;
}

} // namespace ProgramCommand
