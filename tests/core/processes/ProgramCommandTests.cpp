#include "core/processes/ProcessList.h"
#include "core/processes/ProgramCommand.h"
#include "platform/base/Strings.h"

#include <gmock/gmock.h>

namespace {

using ProgramCommand::Family;

/// The command line, and the program it names in the folder /w; empty for none.
using Cases = std::initializer_list<std::pair<const char*, const char*>>;

ProcessMemory running(std::string_view line, bool complete = true, const std::string& folder = "/w") {
    const auto words = Strings::split(line, ' ', Strings::Empty::keep);
    return {.name = std::string(words.front()),
            .arguments = {words.begin(), words.end()},
            .argumentsComplete = complete,
            .workingDirectory = folder};
}

void expectPrograms(Cases cases, bool complete = true, const std::string& folder = "/w") {
    for (const auto& [line, program] : cases)
        EXPECT_EQ(running(line, complete, folder).script().value_or(""), program) << line;
}

TEST(ProgramCommand, Families) {
    EXPECT_EQ(ProgramCommand::family("Python3.11"), Family::python);
    EXPECT_EQ(ProgramCommand::family("node22"), Family::node);
    EXPECT_EQ(ProgramCommand::family("bunx"), Family::runner);
    for (const char* name : {"", "nodemon", "erlang", "python-build"})
        EXPECT_EQ(ProgramCommand::family(name), std::nullopt) << name;
    EXPECT_FALSE(ProcessList::isRuntime("npm"));
    EXPECT_EQ(ProgramCommand::family(ProcessMemory{.name = "node", .arguments = {"/bin/npx"}}), Family::node);
    EXPECT_EQ(ProgramCommand::family(ProcessMemory{.name = "serve", .path = "/usr/bin/ruby3.1"}), Family::ruby);
}

TEST(ProgramCommand, JavaScript) {
    expectPrograms({
        {"node -r dotenv/config --title= -r=x server.js 80", "/w/server.js"},
        {"node -- -odd.js", "/w/-odd.js"},
        {"node --run dev", "--run dev in /w"},
        {"node /lib/NPM-cli.js run it's --x", R"(/lib/NPM-cli.js run 'it'\''s' --x in /w)"},
        {"node node_modules/.bin/vite dev --port 1", "/w/node_modules/.bin/vite dev in /w"},
        {"node -e code x.js", ""},
        {"node", ""},
        {"node -", ""},
        {"node -r", ""},
        {"node  ", ""},
        {"bun x cowsay", "x cowsay in /w"},
        {"bun --cwd packages/api run start", "/w/packages/api/start"},
        {"bun run --filter web dev", "--filter web dev in /w"},
        {"deno task dev", "task dev in /w"},
        {"deno serve --port 8000 main.ts", "/w/main.ts"},
        {"deno eval code", ""},
        {"deno run", ""},
        {"uv run app.py", "run app.py in /w"},
        {"cargo", "in /w"},
    });
}

TEST(ProgramCommand, ScriptingLanguages) {
    expectPrograms({
        {"python -X dev -Wdefault -uB --check-hash-based-pycs never app.py", "/w/app.py"},
        {"python -umpytest tests -x", "-m pytest tests in /w"},
        {"python -m http.server", "-m http.server in /w"},
        {"python venv/bin/uvicorn app:api --reload", "/w/venv/bin/uvicorn app:api in /w"},
        {"python -uc code", ""},
        {"python --help-env a", ""},
        {"python - a", ""},
        {"python -W", ""},
        {"ruby -C /srv/app -I lib -W2e server.rb", "/srv/app/server.rb"},
        {"ruby --yjit -S rake test", "/w/rake test in /w"},
        {"ruby -we code", ""},
        {"perl -Ilib -Mfeature -0x1e -CSE script.pl", "/w/script.pl"},
        {"perl -l -0777 -ne code file", ""},
        {"php -dmemory_limit=1G -c php.ini artisan serve", "/w/artisan"},
        {"php -fjob.php", "/w/job.php"},
        {"php -S :80 -tpublic router.php", "-S :80 -t public router.php in /w"},
        {"php -r code", ""},
        {"php --ini a.php", ""},
    });
}

TEST(ProgramCommand, VirtualMachines) {
    expectPrograms({
        {"dotnet run -c Release --project src/Api", "run --project src/Api in /w"},
        {"dotnet run -- --urls x", "run in /w"},
        {"dotnet run app.cs", "run app.cs in /w"},
        {"dotnet watch run", "watch run in /w"},
        {"dotnet exec --depsfile a.json bin/Api.dll x", "/w/bin/Api.dll"},
        {"dotnet --info", ""},
        {"java -Xmx2g -cp lib/* app.Main", "/w/app.Main"},
        {"java -jar app.jar", "-jar /w/app.jar"},
        {"java --module=a/b", "-m a/b in /w"},
        {"java -version a", ""},
        {"java @args.txt a", ""},
        {"beam.smp -- -extra app arg", "-extra app arg in /w"},
        {"erl -noshell", ""},
        {"erl -extra", ""},
    });
}

TEST(ProgramCommand, NeverGuessesAtWhatWasNotRead) {
    expectPrograms({{"node a.js", "/w/a.js"},
                    {"node bin/tool a --flag", "/w/bin/tool a in /w"},
                    {"node bin/tool a", ""},
                    {"node --run dev", ""},
                    {"uv run a", ""},
                    {"php -S :80", ""},
                    {"dotnet run", ""}},
                   false);
    expectPrograms({{"node /a.js", "/a.js"},
                    {"node a.js", ""},
                    {"python -m a", ""},
                    {"bun --cwd sub a.ts", ""},
                    {"bun --cwd /sub a.ts", "/sub/a.ts"}},
                   true, "");
}

TEST(ProgramCommand, TheOlderRule) {
    for (const auto& [line, program] : Cases{{"java -cp x -jar app.jar", "-jar /w/app.jar"},
                                             {"python3 -m pytest tests", "-m pytest in /w"},
                                             {"node -r x bin/tool a", "/w/bin/tool"},
                                             {"node -e x", ""},
                                             {"node", ""},
                                             {"npm start", ""}})
        EXPECT_EQ(ProgramCommand::olderProgram(running(line)).value_or(""), program) << line;
}

} // namespace
