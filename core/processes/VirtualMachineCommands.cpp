#include "core/processes/CommandReader.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

namespace ProgramCommand {
namespace {

// clang-format off
constexpr std::string_view dotnetHostValues[] = {
    "--additionalprobingpath", "--additional-deps", "--depsfile", "--runtimeconfig", "--fx-version", "--roll-forward",
    "--roll-forward-on-no-candidate-fx",
};
constexpr std::string_view dotnetHostStops[] = {
    "-h", "--help", "--info", "--version", "--list-runtimes", "--list-sdks",
};
constexpr std::string_view dotnetRunValues[] = {
    "-c", "--configuration", "-f", "--framework", "-r", "--runtime", "-a", "--arch", "--os", "-lp", "--launch-profile",
    "-v", "--verbosity", "-e", "--environment", "--artifacts-path",
};
constexpr std::string_view dotnetRunStops[] = {"-h", "--help"};
constexpr std::string_view dotnetRunNaming[] = {"--project", "-p", "--file"};
/// Sub-commands that run no assembly of their own.
constexpr std::string_view dotnetCommands[] = {
    "watch", "test", "build", "publish", "pack", "new", "add", "remove", "list", "restore", "clean", "sln", "store",
    "nuget", "msbuild", "format", "fsi", "vstest", "workload", "sdk", "tool", "help", "dev-certs", "user-secrets",
    "user-jwts", "ef", "package", "reference", "project",
};

constexpr std::string_view javaValues[] = {
    "-cp", "-classpath", "--class-path", "-p", "--module-path", "--upgrade-module-path", "--add-modules",
    "--limit-modules", "--patch-module", "--add-exports", "--add-opens", "--add-reads", "--enable-native-access",
    "--source",
};
constexpr std::string_view javaStops[] = {
    "-version", "--version", "-h", "-help", "--help", "-?", "--list-modules", "--describe-module", "-d",
};
// clang-format on

constexpr Options dotnetHostOptions{dotnetHostValues, dotnetHostStops, {}, {}};
constexpr Options dotnetRunOptions{dotnetRunValues, dotnetRunStops, dotnetRunNaming, {}};

Program dotnetRun(Reader& reader) {
    Words words{"run"};
    // What follows "--" are the program's own arguments.
    const Stop stop = skipOptions(reader, dotnetRunOptions, words, Stop::noProgram);
    if (stop == Stop::cutShort) return std::nullopt;
    if (stop == Stop::atProgram) words.push_back(reader.peek());
    return reader.inFolder(words);
}

Program javaArchive(Reader& reader) {
    const auto jar = reader.take();
    const Program placed = jar ? reader.place(*jar) : std::nullopt;
    return placed ? "-jar " + *placed : Program();
}

Program javaModule(const std::optional<std::string>& module, const Reader& reader) {
    return module && !reader.folder.empty() ? "-m " + *module + " in " + reader.folder : Program();
}

} // namespace

Program dotnet(Reader& reader) {
    Words naming;
    const auto findsWord = [&] { return skipOptions(reader, dotnetHostOptions, naming) == Stop::atProgram; };
    if (!findsWord()) return std::nullopt;
    if (contains(dotnetCommands, reader.peek())) return reader.inFolder({}, reader.rest());

    const std::string word = *reader.take();
    if (word == "run") return dotnetRun(reader);
    if (word == "exec") return findsWord() ? reader.place(reader.peek()) : std::nullopt;
    return reader.place(word);
}

Program java(Reader& reader) {
    while (const auto word = reader.take()) {
        // What a file of arguments names can't be seen from here.
        if (word->empty() || word->starts_with('@') || contains(javaStops, *word)) return std::nullopt;
        if (!word->starts_with('-')) return reader.place(*word);
        if (*word == "-jar") return javaArchive(reader);
        if (*word == "-m" || *word == "--module") return javaModule(reader.take(), reader);
        if (const auto module = Strings::afterPrefix(*word, "--module="))
            return javaModule(std::string(*module), reader);
        if (contains(javaValues, *word)) reader.take();
    }
    return std::nullopt;
}

Program beam(Reader& reader) {
    while (const auto word = reader.take())
        if (*word == "-extra") return reader.atEnd() ? std::nullopt : reader.inFolder({*word}, reader.rest());
    return std::nullopt;
}

} // namespace ProgramCommand
