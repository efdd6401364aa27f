#include "tests/core/python/PythonProject.h"

#include <gmock/gmock.h>

#include <random>

namespace {

std::string repeated(std::string_view piece, std::size_t bytes) {
    std::string text;
    while (text.size() + piece.size() <= bytes)
        text += piece;
    return text;
}

/// `count` pieces, each with its number between `before` and `after`.
std::string numbered(const std::string& before, const std::string& after, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += before + std::to_string(i) + after;
    return text;
}

constexpr std::size_t nearLimit = 7'999'000;
constexpr std::size_t large = 500'000;

const PythonProject::Files goodFiles = {
    {"requirements.txt",
     "a[x]>=1 ; (python_full_version ~= '3.8.1' or os_name not in \"nt\") \\\n --hash=1\n-e .[dev]\n"
     "-r requirements.txt\nb @ file:///b%20c#x\n-e git+https://u@h/c@v#egg=c ; extra == 'x'\n"},
    {"pyproject.toml", "[build-system]\nx = '''\n'''\n[project]\nname = 'app'\nrequires-python = '>=3.8,!=3.9.*'\n"
                       "dependencies = [\n\"a; os_name != \\\"nt\\\"\", # ]\n]\n[dependency-groups]\nd = ['b']\n"
                       "e = [{include-group = 'd'}]\n[tool.uv.sources]\nb = {path = '../b'}\n"
                       "[tool.poetry.group.x.dependencies]\nc = [{python = '^3.8 || ~2', extras = ['x']}]\n"},
    {"uv.lock", "[[package]]\nname = \"app\"\nsource = { virtual = \".\" }\n[[package]]\nname = \"a\"\n"},
    {"setup.py",
     "'''x'''\nsetup(name='app', # c\ninstall_requires=['a\\''], extras_require={'x': ['b']}, python_requires='>3')"},
    {"setup.cfg", "[metadata]\nname = app\n[options]\ninstall_requires =\n  a\n[options.extras_require]\nx: b\n"},
    {"Pipfile",
     "[packages]\na = {extras = ['x'], os_name = \"== 'nt'\", git = 'h://h/a'}\n[requires]\npython_version = '3'"},
    {"Pipfile.lock", R"({"default": {"a": {"markers": "os_name == 'nt'", "extras": ["x"], "path": "."}}})"},
};

} // namespace

TEST(HostilePythonFiles, AreNotEnough) {
    const std::string project = "[build-system]\nx = 1\n[project]\nname = 'app'\n";
    const std::pair<const char*, std::function<std::string()>> cases[] = {
        {"requirements.txt", [] { return "a; " + repeated("(", nearLimit); }},
        {"requirements.txt", [] { return "a; " + repeated("(", large); }},
        {"requirements.txt", [] { return "a\n" + repeated("b", nearLimit); }},
        {"requirements.txt", [] { return numbered("a[", "]\n", 700'000); }},
        {"setup.py", [] { return "extras_require={" + repeated("'a':[", large) + repeated("]", large) + "}"; }},
        {"setup.cfg", [] { return "[options." + repeated("x", large) + "]\n" + repeated("a=\n", large); }},
        {"Pipfile", [] { return "[packages]\na = {" + repeated("extras=[", large); }},
        {"Pipfile.lock", [] { return repeated("[", nearLimit); }},
        {"Pipfile.lock", [] { return repeated("{\"a\":", large); }},
        {"pyproject.toml", [] { return "[" + repeated("x", large) + "]\n" + repeated("a=1\n", large); }},
        {"pyproject.toml",
         [&] {
             return project + "dependencies = [" + repeated("'a',", large) + "]\n[tool.uv.sources]\na = [" +
                    repeated("{path = 'a'},", large) + "]";
         }},
        {"pyproject.toml",
         [] {
             return "[tool.poetry.dependencies]\na = [" + repeated("{optional=true},", 100'000) +
                    "]\n[tool.poetry.extras]\n" + numbered("x", " = ['a']\n", 20'000);
         }},
        // Each extra seems to bring the package, and none does.
        {"pyproject.toml",
         [&] { return project + "[project.optional-dependencies]\n" + numbered("x", " = ['local']\n", 20'000); }},
    };
    for (const auto& [file, text] : cases) {
        PythonProject hostile(PythonProject::Files{{file, text()}});
        hostile.install("a");
        if (std::string_view(file) == "pyproject.toml") hostile.installFrom("local", "file:///local");
        const PythonRecord record = hostile.judge();
        const auto* verdict = std::get_if<PythonRecords::NotEnough>(&record);
        ASSERT_TRUE(verdict) << file << ": " << text().substr(0, 80);
        EXPECT_LT(verdict->explanation.size(), 5'000u);
    }
}

// pip itself gives up on includes in a circle, so the environment wouldn't come back.
TEST(HostilePythonFiles, IncludesInACircleAreNotEnough) {
    PythonProject project({{"requirements.txt", "a\n-r sub/b.txt\n"},
                           {"sub/b.txt", "b\n-r ../requirements.txt\n"},
                           {"requirements-dev.txt", "-r requirements-dev.txt\n"}});
    project.install("a");
    project.install("b");
    EXPECT_THAT(project.verdict(), testing::StartsWith("Couldn't follow an include: "));
}

TEST(HostilePythonFiles, RepeatingTheProjectMultipliesNothing) {
    PythonProject project({{"requirements.txt", repeated(".\n", 100'000)},
                           {"setup.py", "install_requires=[" + numbered("'p", "',", 5'000) + "]"}});
    project.install("p7");
    EXPECT_THAT(project.verdict(), testing::StartsWith("listed in requirements.txt"));
}

TEST(HostilePythonFiles, LeaveRoomForTheLargestRealProjects) {
    std::string pyproject = "[tool.uv]\npackage = false\n[project]\nname = 'app'\n[project.optional-dependencies]\n";
    PythonProject project;
    for (int i = 0; i < 600; ++i) {
        const std::string name = "package" + std::to_string(i);
        if (i % 4 == 3) pyproject += "x" + std::to_string(1000 + i) + " = ['" + name + "']\n";
        std::vector<std::string> needs(20, "tool; python_version >= '3.8' and extra == 'development'");
        for (const int earlier : {i - 1, i / 2, i / 3})
            needs.push_back("package" + std::to_string(std::max(earlier, 0)));
        project.install(name, needs);
    }
    project.write("pyproject.toml", pyproject);
    EXPECT_THAT(project.verdict(), testing::StartsWith("listed in pyproject.toml: uv sync"));
}

TEST(HostilePythonFiles, MutationsOfGoodFilesNeverAccountForAStranger) {
    constexpr std::string_view syntax = "[]{}()\"'\\#;@=,.*-^~|% \t\r\n/:0a";
    std::mt19937 random(1);
    const auto mutated = [&](std::string text) {
        for (auto edits = 1 + random() % 4; edits > 0 && !text.empty(); --edits) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0: text.erase(at, random() % 8); break;
            case 1: text.insert(at, 1, syntax[random() % syntax.size()]); break;
            case 2: text.insert(at, text.substr(random() % text.size(), random() % 16)); break;
            default: text.resize(std::max(at, text.size() * 3 / 4));
            }
        }
        return text;
    };
    PythonProject project(goodFiles);
    for (const auto name : {"a", "b", "stranger"})
        project.install(name);
    const auto tree = project.scan();
    const NodeId environment = tree->child(FileTree::root, ".venv").value();

    for (int round = 0; round < 500; ++round) {
        for (const auto& [name, text] : goodFiles)
            project.write(name, mutated(text));
        ASSERT_TRUE(std::holds_alternative<PythonRecords::NotEnough>(
            PythonRecords::judge(FileTree::root, environment, *tree, Home::path())));
    }
}
