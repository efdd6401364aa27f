#include "core/developer/PythonEnvironments.h"
#include "core/developer/VersionPins.h"
#include "platform/system/TrashFolder.h"
#include "tests/core/developer/Fixtures.h"

#include <sys/stat.h>

using enum VersionAnalyzer::Language;
using TemporaryHome::write;

namespace {

VersionPins::Found collect(std::size_t limit = 10) {
    const auto tree = scanned();
    return VersionPins::collect(*tree, TemporaryHome::path(), MarkerFiles(*tree), limit);
}

TEST(VersionPins, ReadsEveryKindOfFile) {
    const struct {
        const char* file;
        const char* text;
        VersionPins::Versions versions;
    } cases[] = {
        {".python-version", "3.12.1 # 2.7\nsystem", {{python, "3.12.1"}, {python, "system"}}},
        {".nvmrc", "# ours\nlts/iron 18\n20", {{node, "lts/iron"}}},
        {".sdkmanrc", "Java=21.0.2-tem\njava = 17\ngradle=8", {{java, "21.0.2-tem"}}},
        {".tool-versions", "NodeJS 20 18\npython system\nruby ref:main\ngolang 1.22", {{node, "20"}, {node, "18"}}},
        {"mise.toml",
         "[tools]\n'node' = '20' # '21'\ngo = '1'\nruby = 'LTS'\npython = [\n'3.11',\n\"3.12\"]\njava = ['21',",
         {{node, "20"}, {python, "3.11"}, {python, "3.12"}}},
        {".mise.toml",
         "tools . ruby = '3.3'\n[env]\nnode = '1'\n[[tools.java]]\nversion = '21'\nos = 'linux'",
         {{ruby, "3.3"}, {java, "21"}}},
        {"mise.toml",
         "[tools]\npython = [{ virtualenv = '.venv', version = '3.12' }, '3.9', '3.8]\nnode = { version = '20'\n[",
         {{python, "3.12"}, {python, "3.9"}, {node, "20"}}},
        {"README", "3.12", {}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(VersionPins::parse(each.file, each.text), each.versions) << each.text;
}

TEST(VersionPins, CountsOnlyTheFilesOfProjects) {
    for (const std::string folder : {"a/node_modules/x", "a/.git", ".Trash/x", "disk/.Trash-1000/files/x"})
        write(folder + "/.nvmrc", "1");
    TemporaryHome::makeFolder("b/.nvmrc");
    write(TrashFolder::ofHome(TemporaryHome::path()) + "/x/.nvmrc", "2");
    const std::string file = write("c/.nvmrc", "20");
    EXPECT_THAT(collect(1).pins[node], ElementsAre(VersionPins::Pin{"20", file}));
    EXPECT_THAT(collect(1).incomplete, IsEmpty());

    write("d/.node-version", "18");
    EXPECT_EQ(collect(1).pins[node].at(0).value, "18");
    EXPECT_THAT(collect(1).incomplete, ElementsAre(node));
}

TEST(VersionPins, AFileThatCannotBeReadLeavesItsLanguagesInDoubt) {
    write("a/.nvmrc", std::string(65'537, '2'));
    write("a/.ruby-version", "3\xff");
    TemporaryHome::makeLink("a/.java-version", ".java-version");
    EXPECT_THAT(collect().incomplete, ElementsAre(node, ruby, java));
    ASSERT_EQ(mkfifo(TemporaryHome::path(".tool-versions").c_str(), 0600), 0);
    EXPECT_THAT(collect().incomplete, ElementsAre(node, python, ruby, java));
    EXPECT_THAT(collect().pins, IsEmpty());
    EXPECT_THAT(VersionPins::global(TemporaryHome::path()), IsEmpty());
}

TEST(PythonEnvironments, AreTiedToTheAbsolutePathsOfTheirPython) {
    EXPECT_THAT(PythonEnvironments::referencedPaths("Home = /System/Volumes/Data/Opt/x/../bin\r\nexecutable = "
                                                    "python3\nprompt = /no\ncommand = /usr/bin/python3 -m venv /v"),
                ElementsAre("/opt/bin", "/usr/bin/python3"));

    const auto find = [](std::size_t limit) {
        const auto tree = scanned();
        return PythonEnvironments::find(*tree, TemporaryHome::path(), MarkerFiles(*tree), limit);
    };
    write("a/pyvenv.cfg", "home = /opt/bin");
    TemporaryHome::makeFolder("b/pyvenv.cfg");
    EXPECT_TRUE(find(1).complete);
    EXPECT_FALSE(find(0).complete);
    write("c/pyvenv.cfg", "home = python3");
    EXPECT_FALSE(find(9).complete);
    EXPECT_THAT(mapped(find(9).environments, &PythonEnvironments::Environment::path),
                ElementsAre(TemporaryHome::path("a")));
}

} // namespace
