#include "core/processes/CommandReader.h"
#include "platform/base/Collections.h"

namespace ProgramCommand {
namespace {

// clang-format off
constexpr std::string_view nodeValues[] = {
    "-r", "--require", "--import", "--loader", "--experimental-loader", "--env-file", "--env-file-if-exists", "-C",
    "--conditions", "--input-type", "--inspect-port", "--debug-port", "--title", "--redirect-warnings",
    "--diagnostic-dir", "--report-dir", "--report-directory", "--report-filename", "--report-signal",
    "--heapsnapshot-signal", "--heapsnapshot-near-heap-limit", "--secure-heap", "--secure-heap-min",
    "--disable-warning", "--dns-result-order", "--unhandled-rejections", "--icu-data-dir", "--openssl-config",
    "--tls-cipher-list", "--tls-keylog", "--use-largepages", "--watch-path", "--watch-kill-signal", "--test-reporter",
    "--test-reporter-destination", "--test-name-pattern", "--test-skip-pattern", "--test-concurrency", "--test-shard",
    "--test-timeout", "--test-isolation", "--test-global-setup", "--cpu-prof-dir", "--cpu-prof-name",
    "--cpu-prof-interval", "--heap-prof-dir", "--heap-prof-name", "--heap-prof-interval", "--experimental-policy",
    "--policy-integrity", "--max-http-header-size", "--localstorage-file", "--experimental-sea-config",
    "--experimental-config-file", "--stack-trace-limit",
};
constexpr std::string_view nodeStops[] = {
    "-e", "--eval", "-p", "--print", "-pe", "-i", "--interactive", "-c", "--check", "-v", "--version", "-h", "--help",
    "--v8-options", "--completion-bash",
};
constexpr std::string_view nodeNaming[] = {"--run"};

constexpr std::string_view bunValues[] = {
    "-r", "--preload", "--require", "--import", "-c", "--config", "--env-file", "--tsconfig-override", "-d", "--define",
    "-l", "--loader", "--main-fields", "--extension-order", "--jsx-factory", "--jsx-fragment", "--jsx-import-source",
    "--jsx-runtime", "--port", "--conditions", "--fetch-preconnect", "--max-http-header-size", "--dns-result-order",
    "--title", "--console-depth", "--elide-lines", "--shell", "--unhandled-rejections", "--user-agent",
};
constexpr std::string_view bunStops[] = {
    "-e", "--eval", "-p", "--print", "-v", "--version", "-h", "--help", "--revision",
};
constexpr std::string_view bunNaming[] = {"-F", "--filter"};
/// Sub-commands that run no file of their own.
constexpr std::string_view bunCommands[] = {
    "x", "exec", "test", "build", "repl", "create", "c", "init", "install", "i", "add", "a", "remove", "rm", "update",
    "link", "unlink", "pm", "upgrade", "outdated", "publish", "patch", "patch-commit", "audit", "info", "why",
    "completions", "help",
};

constexpr std::string_view denoValues[] = {
    "-c", "--config", "--import-map", "-L", "--log-level", "--cert", "--location", "--seed", "--ext", "--port",
    "--host", "--reporter", "--junit-path", "--preload", "--require", "--conditions",
};
constexpr std::string_view denoStops[] = {"-h", "--help", "-V", "--version"};
constexpr std::string_view denoNaming[] = {"-f", "--filter"};
constexpr std::string_view denoScriptCommands[] = {"run", "serve"};
constexpr std::string_view denoCommands[] = {
    "task", "test", "bench", "repl", "lsp", "jupyter", "compile", "install", "uninstall", "upgrade", "fmt", "lint",
    "check", "doc", "info", "cache", "coverage", "publish", "add", "remove", "outdated", "init", "types", "vendor",
    "completions", "clean", "x", "approve-scripts", "deploy", "update", "help",
};
// clang-format on

constexpr std::string_view folderOptions[] = {"--cwd"};

constexpr Options nodeOptions{nodeValues, nodeStops, nodeNaming, {}};
constexpr Options bunOptions{bunValues, bunStops, bunNaming, folderOptions};
constexpr Options denoOptions{denoValues, denoStops, denoNaming, folderOptions};

/// Reads "[options] command ..." or "[options] [run [options]] script". The reader is past the first options.
Program commandOrScript(Reader& reader, Words naming, const Options& options, Options::Names commands, bool isAtRun) {
    if (contains(commands, reader.peek())) return reader.inFolder(naming, reader.rest());
    if (isAtRun) {
        reader.take();
        if (skipOptions(reader, options, naming) != Stop::atProgram) return std::nullopt;
    }
    return naming.empty() ? script(reader) : reader.inFolder(naming, Words{reader.peek()});
}

} // namespace

Program node(Reader& reader) {
    Words naming;
    const Stop stop = skipOptions(reader, nodeOptions, naming);
    if (!naming.empty()) return stop == Stop::cutShort ? std::nullopt : reader.inFolder(naming);
    return stop == Stop::atProgram ? script(reader) : std::nullopt;
}

Program bun(Reader& reader) {
    Words naming;
    if (skipOptions(reader, bunOptions, naming) != Stop::atProgram) return std::nullopt;
    return commandOrScript(reader, naming, bunOptions, bunCommands, reader.peek() == "run");
}

Program deno(Reader& reader) {
    Words naming;
    if (skipOptions(reader, denoOptions, naming) != Stop::atProgram || reader.peek() == "eval") return std::nullopt;
    return commandOrScript(reader, naming, denoOptions, denoCommands, contains(denoScriptCommands, reader.peek()));
}

} // namespace ProgramCommand
