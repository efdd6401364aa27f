#include "core/python/LockFile.h"
#include "core/python/Pipfile.h"
#include "core/python/PyProject.h"
#include "core/python/RequirementsFile.h"
#include "core/python/SetupFiles.h"
#include "core/python/Toml.h"
#include "core/python/ValueScanners.h"
#include "platform/base/Strings.h"
#include "tests/core/python/PythonProject.h"

#include <gmock/gmock.h>

using namespace PythonRecords;
using testing::ElementsAre;

namespace {

/// "name[extra]@place;marker".
std::string written(const Requirement& requirement) {
    std::string text = requirement.name;
    if (!requirement.extras.empty()) text += "[" + Strings::joined(requirement.extras, ",") + "]";
    if (requirement.location) text += "@" + *requirement.location;
    return requirement.marker ? text + ";" + *requirement.marker : text;
}

std::vector<std::string> written(const Requirements& requirements) {
    return mapped(requirements, [](const Requirement& each) { return written(each); });
}

class PythonReaders : public testing::Test {
protected:
    RequirementsFile readRequirements(const PythonProject::Files& files,
                                      const std::optional<ProjectInstall>& install = {}) {
        const PythonProject project(files);
        return requirements(files.at("requirements.txt"), project.path("requirements.txt"), install, *project.scan(),
                            Home::path(), budget_);
    }

    Listing listingOf(std::string_view pyproject) {
        const auto project = PyProject::read(pyproject, "/p", budget_);
        return project.listing(project.tool().value(), "pyproject.toml", budget_).value();
    }

    Budget budget_;
};

} // namespace

TEST_F(PythonReaders, OneRequirement) {
    const std::pair<const char*, const char*> cases[] = {
        {"  Zope._Interface- (>=1, <2)", "zope-interface"},
        {"a [ X_y, ,z] >=1 ; os_name == 'nt' ", "a[x-y,z];os_name == 'nt'"},
        {"a[x;", "a"},
        {"a @ https://h/a.zip ; os_name == 'nt'", "a@https://h/a.zip;os_name == 'nt'"},
        {"a@https://h/a;b", "a@https://h/a;b"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(written(requirement(text).value()), expected);
    for (const auto text : {"", "./a", "git+https://h/a", "https://h/a", "libs/a", "é"})
        EXPECT_FALSE(requirement(text)) << text;
}

TEST_F(PythonReaders, PlacesHaveOneForm) {
    const std::pair<const char*, const char*> cases[] = {
        {"file:///my%20lib/", "/my lib"},
        {"FILE://localhost/a%zz#egg=a", "/a%zz"},
        {" ../lib ", "/code/lib"},
        {"git+ssh://git@host/a.git@v1#egg=a", "ssh://git@host/a.git"},
        {"https://me:secret@host/", "https://me:secret@host"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(location(text, "/code/app"), expected);
    EXPECT_EQ(shownPlace("https://me:s@cret@host/a@b"), "https://host/a@b");
    EXPECT_EQ(shownPlace("https://host/a@b"), "https://host/a@b");
}

TEST_F(PythonReaders, Toml) {
    const auto entries = tomlEntries(R"(top = "a # b" # comment
no equals sign
[[ tool . "x" ]]
a.b = [
  "one]", # ]
]
text = """
[not.a.header] # kept
"""
short = '''x'''
open = [ "\"]",
[swallowed]
)",
                                     budget_);
    EXPECT_EQ(entries, (std::vector<TomlEntry>{
                           {"", "top", R"("a # b")"},
                           {"tool.x.a", "b", "[\n  \"one]\", \n]"},
                           {"tool.x", "text", "\"\"\"\n[not.a.header] # kept\n\"\"\""},
                           {"tool.x", "short", "'''x'''"},
                           {"tool.x", "open", "[ \"\\\"]\",\n[swallowed]", true},
                       }));
    EXPECT_THAT(strings(R"(["a\"b", {x = "hidden"}, 'c\d', "open)"), ElementsAre("a\"b", "c\\d"));
    EXPECT_EQ(field("path", "{sub-path = 'no', path='yes'}"), "yes");
    EXPECT_EQ(field("path", "{path = 3}"), std::nullopt);
}

TEST_F(PythonReaders, RequirementsFile) {
    const auto file = readRequirements({
        {"requirements.txt", "# commented\r\n--index-url https://h\r\na==1 \\\r\n  --hash=sha256:00 \\\r\n  # via b\r\n"
                             "-rsub/more.txt\n-c constraints.txt\n"
                             "-e git+https://h/c.git@v1#egg=C[cli]&subdirectory=x ; os_name == 'nt'\n"
                             "https://h/d.tar.gz;x\ne\t# a; b # c\nlast \\"},
        {"sub/more.txt", "./My_Wheel-1.0-py3-none-any.whl\n../lib; os_name == 'posix'\n"},
    });
    EXPECT_THAT(written(file.requirements),
                ElementsAre("a", "my-wheel@" + PythonProject::path("sub/My_Wheel-1.0-py3-none-any.whl"),
                            "c[cli]@https://h/c.git;os_name == 'nt'", "e", "last"));
    EXPECT_THAT(file.places, ElementsAre(Location{PythonProject::path("lib"), "os_name == 'posix'"},
                                         Location{"https://h/d.tar.gz;x"}));
    EXPECT_EQ(file.unnamed, 2);
    EXPECT_FALSE(file.installsProject || file.includeProblem);
}

TEST_F(PythonReaders, IncludesGoFourLevelsDeep) {
    const auto file = readRequirements({{"requirements.txt", "a\n-r 1"},
                                        {"1", "b\n--requirement=2"},
                                        {"2", "c\n-r 3"},
                                        {"3", "d\n-r 4"},
                                        {"4", "e\n-r 5"},
                                        {"5", "f"}});
    EXPECT_THAT(written(file.requirements), ElementsAre("a", "b", "c", "d", "e"));
}

TEST_F(PythonReaders, ProjectItselfBringsItsNeedsOnce) {
    const ProjectInstall install{
        .names = {"app"}, .dependencies = {{"a"}}, .extras = {{"dev", {{"b"}}}, {"win", {{"c"}}}}};
    const auto file =
        readRequirements({{"requirements.txt", "-e .\n./[Dev]\n-e .[dev]\n.[win]; os_name == 'nt'"}}, install);
    EXPECT_TRUE(file.installsProject);
    EXPECT_THAT(file.project, ElementsAre("app"));
    EXPECT_THAT(written(file.projectNeeds), ElementsAre("a", "b"));
}

TEST_F(PythonReaders, SetupPy) {
    const auto install = setupPyInstall(R"py("""Don't use install_requires=["documented"]."""
# install_requires=["old"], name="old"
setup(
    package_name="other", name = 'My_App',
    install_requires=[
        "a[x]>=1",  # isn't "b" ]
        # "commented-out",
        "c @ https://h/c.zip#sha256=0", *MORE,
    ],
    extras_require={"Dev": ["d"], 'all': ALL, ":os_name=='nt'": ["e"], "dev": ['f; os_name == "nt"']},
    python_requires=OLDEST,
))py",
                                        "/p", budget_)
                             .value();
    EXPECT_THAT(install.names, ElementsAre("my-app"));
    EXPECT_THAT(written(install.dependencies), ElementsAre("a[x]", "c@https://h/c.zip"));
    EXPECT_EQ(install.extras, (RequirementsByName{{"dev", {{"d"}, {.name = "f", .marker = "os_name == \"nt\""}}}}));
    EXPECT_THAT(install.pythonNeeds, ElementsAre(PythonNeed{"", "python_requires in setup.py"}));
}

TEST_F(PythonReaders, SetupCfg) {
    const auto install = setupCfgInstall(R"([metadata]
Name: My.App
[Options]
python-requires = >=3.8
install-requires =
    a>=1
    # b

	c; os_name == "nt"
[options.extras_require]
  dev =
    d
  docs = e
)",
                                         "/p", budget_)
                             .value();
    EXPECT_THAT(install.names, ElementsAre("my-app"));
    EXPECT_THAT(written(install.dependencies), ElementsAre("a", "c;os_name == \"nt\""));
    EXPECT_EQ(install.extras, (RequirementsByName{{"dev", {{"d"}}}, {"docs", {{"e"}}}}));
    EXPECT_EQ(install.pythonNeeds.at(0).marker, "python_full_version >= '3.8'");
}

TEST_F(PythonReaders, LockFile) {
    const auto packages = lockPackages(R"(name = "outside"
[[package]]
name = "My_App"
source = { editable = "." }
dependencies = [
    { name = "inline" },
]
[package.metadata]
name = "below"
[[package]]
name = "lib"
source = { editable = "./lib" }
)",
                                       budget_);
    EXPECT_THAT(packages.all, ElementsAre("lib", "my-app"));
    EXPECT_THAT(packages.project, ElementsAre("my-app"));
}

TEST_F(PythonReaders, Pipenv) {
    const auto listed = pipfile(R"([packages]
"Zope.Interface" = "*"
a = {extras = ["X"], markers = "python_version < '3.11'", os_name = "== 'nt'"}
[dev-packages]
b = {editable = true, path = "./b"}
[requires]
python_version = "3.11"
)",
                                "Pipfile", "/p", budget_);
    EXPECT_THAT(written(listed.requirements),
                ElementsAre("zope-interface", "a[x];(python_version < '3.11') and (os_name == 'nt')"));
    EXPECT_THAT(written(listed.groups.at("dev")), ElementsAre("b@/p/b"));
    EXPECT_THAT(listed.pythonNeeds,
                ElementsAre(PythonNeed{"3.11", "python_version in Pipfile", "python_version == '3.11'"}));

    const auto locked = pipfileLock(R"({"_meta": {"requires": {"python_full_version": "3.11.x"}}, "develop": {},
        "default": {"A": {"extras": ["X"], "markers": ""}, "b": {"git": "git+https://h/b.git"}, "c": 1}})",
                                    "Pipfile.lock", "/p", budget_);
    EXPECT_THAT(written(locked.requirements), ElementsAre("a[x]", "b@https://h/b.git", "c"));
    EXPECT_TRUE(locked.groups.empty());
    EXPECT_THAT(locked.pythonNeeds, ElementsAre(PythonNeed{"3.11.x", "python_full_version in Pipfile.lock"}));
}

TEST_F(PythonReaders, PoetryTables) {
    const auto listing = listingOf(R"([tool.poetry]
name = "App"
[tool.poetry.dependencies]
python = "^3.8"
a = {version = "^1", extras = ["X"], markers = "os_name == \"nt\""}
b = [
    {version = "1", python = "<3.9", platform = "win32"},
    {git = "https://h/b.git", branch = "main", python = ">=3.*"},
]
c = {version = "1", optional=true}
[tool.poetry.extras]
Fast = ["C", "unknown"]
[tool.poetry.group.Test.dependencies]
d = "*"
[tool.poetry.group.docs]
optional = true
[tool.poetry.group.docs.dependencies]
e = {path = "../e", develop = true}
)");
    EXPECT_EQ(listing.tool, Tool::poetry);
    EXPECT_THAT(written(listing.requirements),
                ElementsAre("a[x];os_name == \"nt\"", "b;(sys_platform == 'win32') and (python_version < '3.9')",
                            "b@https://h/b.git;?", "d"));
    EXPECT_THAT(written(listing.extras.at("fast")), ElementsAre("c"));
    EXPECT_THAT(written(listing.groups.at("docs")), ElementsAre("e@/e"));
    EXPECT_EQ(listing.pythonNeeds.at(0).source, "Poetry's python in pyproject.toml");
}

TEST_F(PythonReaders, UVSourcesAndDefaultGroups) {
    const std::string text = R"([project]
dependencies = ["a", "b @ ./own", "c"]
[dependency-groups]
lint = ["l"]
dev = ["l", {include-group = "Lint"}, "d"]
[tool.uv.sources]
a = { path = "../a", editable = true }
b = { path = "../b" }
c = { workspace = true }
[tool.uv]
dev-dependencies = ["u"]
)";
    const auto listing = listingOf(text);
    EXPECT_THAT(written(listing.requirements), ElementsAre("a@/a", "b@/p/own", "c", "l", "d", "u"));
    EXPECT_THAT(listing.workspaceMembers, ElementsAre("c"));
    EXPECT_THAT(listing.groups, ElementsAre(testing::Key("lint")));
    EXPECT_THAT(listingOf(text + "default-groups = ['lint']").groups, ElementsAre(testing::Key("dev")));
    EXPECT_THAT(listingOf(text + "default-groups = 'all'").groups, ElementsAre());
}

TEST_F(PythonReaders, GroupsThatCannotBeFollowed) {
    const auto problemOf = [&](const std::string& groups) {
        return PyProject::read("[dependency-groups]\n" + groups, "/p", budget_).groupsProblem;
    };
    const auto including = [](int group, int included) {
        return "g" + std::to_string(group) + " = [{include-group = 'g" + std::to_string(included) + "'}]\n";
    };
    const auto chain = [&](int length) {
        std::string text = "g" + std::to_string(length) + " = []\n";
        for (int i = 1; i < length; ++i)
            text += including(i, i + 1);
        return text;
    };
    EXPECT_EQ(problemOf(including(1, 2) + including(2, 1)), "include one another in a loop");
    EXPECT_EQ(problemOf(including(1, 2)), "include one that isn't there (g2)");
    EXPECT_EQ(problemOf(chain(32)), std::nullopt);
    EXPECT_EQ(problemOf(chain(33)), "include one another too many levels deep");

    std::string wide = "g0 = [";
    for (int i = 0; i < 400; ++i)
        wide += "'p" + std::to_string(i) + "',";
    wide += "]\n";
    for (int i = 1; i <= 251; ++i)
        wide += including(i, 0);
    EXPECT_EQ(problemOf(wide), "include more than can be followed");
    EXPECT_FALSE(budget_.isSpent());
}
