#include "core/python/PythonRecords.h"
#include "platform/base/Strings.h"
#include "tests/core/python/PythonProject.h"
#include "tests/support/TreeBuilder.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

struct Case {
    PythonProject::Files files;
    std::vector<std::string> installed;
    std::string verdict; ///< How it begins, with PYTHON for the path of the environment's Python.
    std::string environment = ".venv";
};

void expectVerdicts(const std::vector<Case>& cases) {
    for (const auto& each : cases) {
        PythonProject project(each.files, each.environment);
        for (const auto& name : each.installed)
            project.install(name);
        EXPECT_THAT(project.verdict(), StartsWith(Strings::replaced(each.verdict, "PYTHON",
                                                                    TemporaryHome::path("python/bin/python3.11"))));
    }
}

const std::string lock = "[[package]]\nname = \"a\"\n";
const std::string buildSystem = "[build-system]\nrequires = []\n";
const std::string standard = R"([project]
name = "app"
dependencies = ["a"]
[project.optional-dependencies]
fast = ["b"]
faster = ["b"]
[dependency-groups]
docs = ["c"]
)";
const std::string poetry = R"([tool.poetry.dependencies]
a = "*"
b = {version = "*", optional = true}
[tool.poetry.extras]
fast = ["b"]
[tool.poetry.group.docs]
optional = true
dependencies.c = "*"
)";

} // namespace

TEST(PythonVerdict, OffersEachToolsCommand) {
    expectVerdicts({
        {{{"requirements.txt", "\xEF\xBB\xBF"
                               "a"}},
         {"a", "pip", "setuptools"},
         "listed in requirements.txt: PYTHON -m venv .venv && .venv/bin/pip install -r requirements.txt"},
        {{{"requirements.txt", "a"}, {"dev requirements.txt", "b"}, {"requirements-doc.txt", "c"}},
         {"a", "b"},
         "listed in requirements.txt and dev requirements.txt: PYTHON -m venv .venv && .venv/bin/pip install -r "
         "requirements.txt -r 'dev requirements.txt'"},
        {{{"requirements.txt", "-e .[fast]"}, {"pyproject.toml", standard + buildSystem}},
         {"app", "a", "b"},
         "listed in requirements.txt: "},
        {{{"pyproject.toml", standard + buildSystem}, {"requirements-doc.txt", "c"}},
         {"app", "a", "b", "c"},
         "listed in pyproject.toml and requirements-doc.txt: PYTHON -m venv venv && venv/bin/pip install -e '.[fast]' "
         "-r requirements-doc.txt",
         "venv"},
        {{{"setup.cfg", "[options]\ninstall_requires = a"}, {"pyproject.toml", ""}}, {"a"}, "listed in setup.cfg: "},
        {{{"uv.lock", lock}, {"pyproject.toml", standard}, {"requirements.txt", "a\nb\nc"}},
         {"a", "b", "c"},
         "listed in uv.lock: UV_PROJECT_ENVIRONMENT='my env' uv sync --python 3.11 --extra fast --group docs",
         "my env"},
        {{{"poetry.lock", lock}, {"pyproject.toml", poetry}},
         {"a", "b", "c", "pip"},
         "listed in poetry.lock: POETRY_VIRTUALENVS_IN_PROJECT=true poetry env use PYTHON && "
         "POETRY_VIRTUALENVS_IN_PROJECT=true poetry install --extras fast --with docs"},
        {{{"pdm.lock", lock}, {"pyproject.toml", standard}}, {"a", "c"}, "listed in pdm.lock: pdm install"},
        {{{"Pipfile", "[packages]\na = '*'\n[dev-packages]\nb = '*'"}},
         {"a", "b"},
         "listed in Pipfile: PIPENV_VENV_IN_PROJECT=1 pipenv install --python PYTHON --dev"},
    });
}

// Each file as its tool writes it, for a project "app" that needs "alpha", which needs "beta".
TEST(PythonVerdict, ReadsFilesAsTheirToolsWriteThem) {
    const std::string hash = "sha256:" + std::string(64, '0');
    const std::string project = R"([project]
name = "app"
version = "0.1.0"
requires-python = ">=3.11"
dependencies = [
    "alpha>=1.0",
]
)";
    const std::string uvLock = R"(version = 1
requires-python = ">=3.11"

[[package]]
name = "alpha"
version = "1.0"
source = { registry = "https://pypi.org/simple" }
dependencies = [
    { name = "beta" },
]
sdist = { url = "https://files.example/alpha-1.0.tar.gz", hash = ")" +
                               hash + R"(", size = 1200 }
wheels = [
    { url = "https://files.example/alpha-1.0-py3-none-any.whl", hash = ")" +
                               hash + R"(", size = 900 },
]

[[package]]
name = "app"
version = "0.1.0"
source = { virtual = "." }
dependencies = [
    { name = "alpha" },
]

[package.metadata]
requires-dist = [{ name = "alpha", specifier = ">=1.0" }]

[[package]]
name = "beta"
version = "1.0"
source = { registry = "https://pypi.org/simple" }
wheels = [
    { url = "https://files.example/beta-1.0-py3-none-any.whl", hash = ")" +
                               hash + R"(", size = 900 },
]
)";
    const std::string poetryProject = R"([tool.poetry]
name = "app"
version = "0.1.0"
description = ""
authors = ["Me <me@example.com>"]
readme = "README.md"

[tool.poetry.dependencies]
python = "^3.11"
alpha = "^1.0"

[build-system]
requires = ["poetry-core"]
build-backend = "poetry.core.masonry.api"
)";
    const std::string poetryLock =
        R"(# This file is automatically @generated by Poetry and should not be changed by hand.

[[package]]
name = "alpha"
version = "1.0"
description = ""
category = "main"
optional = false
python-versions = "*"
files = [
    {file = "alpha-1.0-py3-none-any.whl", hash = ")" +
        hash + R"("},
]

[package.dependencies]
beta = "*"

[[package]]
name = "beta"
version = "1.0"
description = ""
category = "main"
optional = false
python-versions = "*"
files = [
    {file = "beta-1.0-py3-none-any.whl", hash = ")" +
        hash + R"("},
]

[metadata]
lock-version = "2.0"
python-versions = "^3.11"
content-hash = "ec72de5ee9f04008d666397034f8c9074837dbf06bbbdb7eb5e41dfe666e8867"
)";
    const std::string pdmLock = R"(# This file is @generated by PDM.
# It is not intended for manual editing.

[[package]]
name = "alpha"
version = "1.0"
requires_python = ">=3.8"
summary = ""
dependencies = [
    "beta",
]

[[package]]
name = "beta"
version = "1.0"
summary = ""

[metadata]
lock_version = "4.0"
content_hash = "sha256:d644b1541bb0aa04db41b12b5e880c551c94a5dd6c26698474293dfd9fac685a"

[metadata.files]
"alpha 1.0" = [
    {url = "https://files.example/alpha-1.0-py3-none-any.whl", hash = ")" +
                                hash + R"("},
]
"beta 1.0" = [
    {url = "https://files.example/beta-1.0-py3-none-any.whl", hash = ")" +
                                hash + R"("},
]
)";
    const std::string pipfile = R"([[source]]
url = "https://pypi.org/simple"
verify_ssl = true
name = "pypi"

[packages]
alpha = "*"

[dev-packages]

[requires]
python_version = "3.11"
)";
    const std::string pipfileLock = R"({
    "_meta": {
        "hash": {
            "sha256": "0000000000000000000000000000000000000000000000000000000000000000"
        },
        "pipfile-spec": 6,
        "requires": {
            "python_version": "3.11"
        },
        "sources": [
            {
                "name": "pypi",
                "url": "https://pypi.org/simple",
                "verify_ssl": true
            }
        ]
    },
    "default": {
        "alpha": {
            "hashes": [
                ")" + hash + R"("
            ],
            "index": "pypi",
            "version": "==1.0"
        },
        "beta": {
            "hashes": [
                ")" + hash + R"("
            ],
            "version": "==1.0"
        }
    },
    "develop": {}
}
)";
    const std::string setupPy = R"(from setuptools import setup, find_packages

setup(
    name="app",
    version="0.1.0",
    packages=find_packages(),
    python_requires=">=3.8",
    install_requires=[
        "alpha>=1.0",
        # "gamma",
    ],
)
)";
    const std::string setupCfg = R"([metadata]
name = app
version = 0.1.0

[options]
packages = find:
python_requires = >=3.8
install_requires =
    alpha>=1.0
    # gamma
)";
    const std::string pip = "PYTHON -m venv .venv && .venv/bin/pip install ";
    const std::string minimalSetupPy = "from setuptools import setup\n\nsetup()\n";
    const Case cases[] = {
        {{{"pyproject.toml", project}, {"uv.lock", uvLock}}, {}, "listed in uv.lock: uv sync --python 3.11"},
        {{{"pyproject.toml", poetryProject}, {"poetry.lock", poetryLock}},
         {"pip"},
         "listed in poetry.lock: POETRY_VIRTUALENVS_IN_PROJECT=true poetry env use PYTHON && "
         "POETRY_VIRTUALENVS_IN_PROJECT=true poetry install"},
        {{{"pyproject.toml", project + "\n[tool.pdm]\n"}, {"pdm.lock", pdmLock}},
         {},
         "listed in pdm.lock: pdm install"},
        {{{"Pipfile", pipfile}, {"Pipfile.lock", pipfileLock}},
         {"pip"},
         "listed in Pipfile.lock: PIPENV_VENV_IN_PROJECT=1 pipenv install --python PYTHON"},
        {{{"setup.py", setupPy}, {"requirements.txt", "-e .\n"}},
         {"app", "pip", "setuptools"},
         "listed in requirements.txt: " + pip + "-r requirements.txt"},
        {{{"setup.cfg", setupCfg}, {"setup.py", minimalSetupPy}},
         {"app", "pip", "setuptools"},
         "listed in setup.cfg: " + pip + "-e ."},
        {{{"setup.py", setupPy}, {"requirements.txt", "-e .\n"}},
         {"app", "gamma", "pip", "setuptools"},
         "Not everything is listed: requirements.txt doesn't list everything installed in the environment: gamma is "
         "missing"},
        {{{"setup.cfg", setupCfg}, {"setup.py", minimalSetupPy}},
         {"app", "gamma", "pip", "setuptools"},
         "Not everything is listed: setup.cfg doesn't list everything installed in the environment: gamma is missing"},
    };
    for (const auto& each : cases) {
        PythonProject environment(each.files);
        environment.install("alpha", {"beta"});
        environment.install("beta");
        for (const auto& name : each.installed)
            environment.install(name);
        EXPECT_THAT(environment.verdict(),
                    StartsWith(Strings::replaced(each.verdict, "PYTHON", TemporaryHome::path("python/bin/python3.11"))))
            << each.files.begin()->first;
    }
}

TEST(PythonVerdict, SaysWhyNoFileIsAList) {
    expectVerdicts({
        {{}, {}, "nothing"},
        {{{"uv.lock", lock}},
         {},
         "uv.lock without pyproject.toml: The project has uv.lock, but nothing next to it (a pyproject.toml) says "
         "which "
         "of its packages the project asks for. Nothing else lists what was installed in it, so it may not be possible "
         "to set it up the same way again."},
        {{{"uv.lock", lock + "source = { virtual = '.' }"}},
         {},
         "uv.lock lists no packages: The project has uv.lock, but it lists only"},
        {{{"uv.lock", lock}, {"pyproject.toml", "\xff"}}, {}, "Couldn't read pyproject.toml"},
        {{{"uv.lock", lock}, {"pyproject.toml", "[tool.uv.workspace]\nmembers = []"}}, {}, "A uv workspace"},
        {{{"poetry.lock", lock}, {"pyproject.toml", ""}}, {}, "No project in pyproject.toml"},
        {{{"pyproject.toml", "[tool.poetry]\nname = 'app'"}},
         {},
         "pyproject.toml lists no packages: The project has pyproject.toml, but it only holds"},
        {{{"pyproject.toml", buildSystem + "[project]\ndependencies = ['a',"}},
         {"a"},
         "pyproject.toml lists no packages"},
        {{{"pyproject.toml", standard}}, {}, "Nothing says how to build the project"},
        {{{"pyproject.toml", standard + "x = [{include-group = 'y'}]"}}, {}, "Couldn't read its dependency groups"},
        {{{"requirements.txt", "-e ."}},
         {},
         "requirements.txt lists no packages: The project has requirements.txt, but it only installs"},
        {{{"requirements.txt", "-e .\na"}}, {}, "Nothing says how to build the project"},
        {{{"requirements.txt", std::string(8'000'001, 'a')}}, {}, "Couldn't read requirements.txt"},
        {{{"Pipfile.lock", "{"}}, {}, "Pipfile.lock lists no packages"},
        {{{"setup.py", " \n"}}, {}, "setup.py lists no packages: The project has setup.py, but it's empty."},
        {{{"setup.cfg", "[flake8]\na = b"}},
         {},
         "setup.cfg lists no packages: The project has setup.cfg, but it only holds"},
        {{{"requirements-test.txt", "a"}, {"requirements-dev.txt", "a"}}, {}, "Only requirements-dev.txt"},
        {{{"Requirements/base.txt", "a"}, {"environment.yml", ""}}, {}, "Only a requirements folder"},
        {{{"environment.yaml", ""}}, {}, "Only environment.yaml"},
    });
}

TEST(PythonVerdict, ExplainsWhatWouldNotComeBack) {
    expectVerdicts({
        {{{"requirements.txt", "z"}},
         {"a", "b", "c", "d", "e"},
         "Not everything is listed: requirements.txt doesn't list everything installed in the environment: a, b, c and "
         "2 more are missing from it, so setting the environment up again from requirements.txt wouldn't bring them "
         "back."},
        {{{"requirements.txt", "a; os_name == 'nt'\na; python_version < '3'"}},
         {"a"},
         "Listed only for other Pythons or systems: requirements.txt names a only for `os_name == 'nt'`, which doesn't "
         "hold here, so setting the environment up again from requirements.txt wouldn't bring it back."},
        {{{"requirements.txt", "a; os_name == 'nt'\na; platform_machine == 'x'\nb; platform_release == 'y'"}},
         {"a", "b"},
         "A condition can't be worked out: requirements.txt names a and b only for conditions that can't be worked out "
         "here (`platform_machine == 'x'`, `platform_release == 'y'`), so it isn't clear that setting the environment "
         "up again from requirements.txt would bring them back."},
        {{{"pyproject.toml", standard + buildSystem}, {"requirements.txt", "z"}},
         {"a", "c"},
         "Needs its dependency group docs: pyproject.toml lists everything installed in the environment, but c is only "
         "in its dependency group docs, which pip leaves out (pip 25.1 or later can install a dependency group, with "
         "--group), so setting the environment up again from pyproject.toml may not bring it back."},
        {{{"pdm.lock", lock}, {"pyproject.toml", standard}},
         {"b"},
         "Needs its optional dependencies fast and faster: "},
        {{{"pdm.lock", lock}, {"pyproject.toml", standard}}, {"b", "z"}, "Not everything is listed"},
        {{{"pyproject.toml", poetry}},
         {"setuptools"},
         "May not come back: pyproject.toml lists everything installed in the environment except setuptools, which a "
         "new Poetry environment gets or not depending on Poetry's settings and the Python, so it may not come back."},
        {{{"Pipfile", "[packages]\na = {os_name = \"== 'nt'\"}"}},
         {"a", "wheel", "z"},
         "Not everything is listed: Pipfile doesn't list everything installed in the environment: z is missing from "
         "it; "
         "it names a only for `os_name == 'nt'`, which doesn't hold here; wheel may or may not come back with a new "
         "Pipenv environment (that depends on Pipenv's settings), so setting the environment up again from Pipfile "
         "wouldn't bring them back."},
        {{{"setup.py", "setup(install_requires=['a',\n# 'b',\n])"}}, {"a", "b"}, "Not everything is listed"},
    });
}

TEST(PythonVerdict, RefusesAListThatWouldNotInstall) {
    const auto needing = [](const std::string& python) {
        return PythonProject::Files{{"setup.cfg", "[options]\ninstall_requires = a\npython_requires = " + python},
                                    {"pyproject.toml", ""}};
    };
    expectVerdicts({
        {{{"requirements.txt", "a\nb; python_version >="}},
         {"a"},
         "Couldn't read a condition: requirements.txt has a condition pip and the other tools can't read "
         "(`python_version >=`)"},
        {{{"requirements.txt", "a"}, {"requirements-dev.txt", "b\nc; x"}},
         {"a", "b"},
         "Couldn't read a condition: requirements.txt doesn't list everything installed in the environment, and "
         "requirements-dev.txt, which lists more, has a condition pip can't read (`x`)"},
        {{{"requirements.txt", "a\n-r gone.txt"}}, {"a"}, "Couldn't follow an include"},
        {{{"requirements.txt", "a\n-r b.txt"}, {"b.txt", "-r requirements.txt"}}, {"a"}, "Couldn't follow an include"},
        {{{"requirements.txt", "-r b.txt\n-r c.txt"}, {"b.txt", "a"}, {"c.txt", "-r b.txt"}}, {"a"}, "listed"},
        {needing(">=3.11.4"), {}, "listed"},
        {needing(">=3.13"), {}, "The project needs another Python"},
        {needing(">=3.11.5"), {}, "Couldn't tell if its Python still fits"},
        {needing("new"), {}, "Couldn't read which Python the project needs"},
        {{{"pyproject.toml", poetry}}, {}, "Poetry would set it up elsewhere", "venv"},
    });
}

TEST(PythonVerdict, DependsOnThePythonThatMadeIt) {
    const std::string home = "home = " + TemporaryHome::path("python/bin");
    const std::string gone = "home = " + TemporaryHome::path("gone");
    const std::string loop = "home = " + TemporaryHome::makeLink("loop", "loop");
    const std::string shared = home + "\ninclude-system-site-packages = True";
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"requirements.txt", "version = 3.9.1", "Couldn't tell which Python made it: "},
        {"requirements.txt", "home = bin", "its pyvenv.cfg doesn't say where"},
        {"requirements.txt", gone, "it was made with Python 3.11 from ~/gone, which isn't there anymore"},
        {"requirements.txt", loop, "Couldn't check its Python: "},
        {"requirements.txt", shared, " -m venv --system-site-packages .venv && "},
        {"uv.lock", shared, "Uses its Python's own packages: "},
        {"uv.lock", gone, "listed in uv.lock: uv sync --python 3.11"},
        {"pdm.lock", "version = 3.9.1", "listed in pdm.lock"},
    };
    for (const auto& [file, settings, verdict] : cases) {
        PythonProject project({{file, lock}, {"pyproject.toml", standard}});
        project.configure(settings);
        EXPECT_THAT(project.verdict(), HasSubstr(verdict));
    }
}

TEST(PythonVerdict, FollowsWhatInstalledPackagesNeed) {
    PythonProject project(PythonProject::Files{{"requirements.txt", "a[x]"}});
    project.install("a", {"b", "c; extra == 'x'", "d; extra == 'y'", "e; os_name == 'nt'"});
    project.install("b", {"a (>=1)"});
    project.install("c");
    EXPECT_THAT(project.verdict(), StartsWith("listed"));

    project.install("d", {"e"});
    project.install("e");
    project.install("only_mentioned");
    EXPECT_THAT(project.verdict(), HasSubstr(": d and only-mentioned (with 1 package they need) are missing"));

    project.write(project.sitePackages() + "a-1.0.dist-info/METADATA",
                  "Requires-Dist: c\nSummary: " + std::string(70'000, 'x'));
    EXPECT_THAT(project.verdict(), HasSubstr(": b, c, d and 1 more (with 1 package they need) are missing"));
}

TEST(PythonVerdict, APackageMustComeFromWhereItCame) {
    PythonProject project(
        PythonProject::Files{{"requirements.txt", "a\nb\nc @ git+https://other:password@host/c.git"}});
    project.installFrom("a", "file://" + TemporaryHome::path("libs/a"));
    project.installFrom("b", "");
    project.installFrom("c", "https://me:secret@host/c.git");
    EXPECT_THAT(project.verdict(), HasSubstr("a (installed from ~/libs/a), b (installed from a folder or a link) and c "
                                             "(installed from https://host/c.git) are missing"));

    project.installFrom("b", "https://host/b.zip");
    project.write("requirements.txt", "../libs/a\nhttps://host/b.zip\nc @ git+https://me:secret@host/c.git@v2");
    EXPECT_THAT(project.verdict(), HasSubstr("but a was installed from ~/libs/a, which isn't there anymore"));

    TemporaryHome::makeFolder("libs/a");
    EXPECT_THAT(project.verdict(), StartsWith("listed"));
}

TEST(PythonVerdict, KnowsTheProjectAndItsWorkspace) {
    PythonProject project(
        PythonProject::Files{{"pyproject.toml", standard + "[tool.uv.sources]\na = { workspace = true }"}});
    project.installFrom("app", "file://" + project.path(), true);
    EXPECT_THAT(project.verdict(), StartsWith("listed"));

    project.installFrom("a", "file://" + project.path("packages/a"), true);
    EXPECT_THAT(project.verdict(), StartsWith("Has uv workspace members: a comes from other projects"));

    project.installFrom("app", "file://" + project.path() + "-fork", true);
    EXPECT_THAT(project.verdict(),
                HasSubstr("a (from the uv workspace) and app (installed from ~/app-fork) are missing"));
}

TEST(PythonVerdict, NeedsToSeeWhatIsInstalled) {
    PythonProject project(PythonProject::Files{{"requirements.txt", "a"}});
    for (const auto egg : {"d.egg", "c.egg", "b.egg", "a.egg"})
        project.write(project.sitePackages() + egg, "");
    EXPECT_THAT(project.verdict(), HasSubstr("doesn't say which they are (a.egg, b.egg, c.egg and 1 more)"));

    std::filesystem::remove_all(project.path(project.sitePackages()));
    EXPECT_THAT(project.verdict(),
                StartsWith("Couldn't check what's installed: requirements.txt lists packages, but which"));
    EXPECT_EQ(PythonRecords::firstListingFile(FileTree::root, *project.scan(), Home::path()), "requirements.txt");
}

TEST(PythonVerdict, ReadsNeitherTheCloudNorTheDiskBehindTheSample) {
    TemporaryHome::write("app/requirements.txt", "other");
    const auto judge = [](NodeFlags flags, bool isDemo) {
        const auto tree =
            makeTree(TemporaryHome::path("app"), {{".venv/lib/python3.12/site-packages/numpy-2.dist-info/"},
                                                  {.path = "requirements.txt", .flags = flags}});
        tree->isDemo = isDemo;
        return PythonRecords::judge(FileTree::root, tree->child(FileTree::root, ".venv").value(), *tree, Home::path());
    };
    EXPECT_THAT(std::get<PythonRecords::Listed>(judge(NodeFlags::none, true)).restore,
                StartsWith("python3.12 -m venv"));
    EXPECT_EQ(std::get<PythonRecords::NotEnough>(judge(NodeFlags::cloudOnly, false)).note,
              "Couldn't read requirements.txt");
}

TEST(PythonVerdict, IsNeverListedOnceStopped) {
    const PythonProject project(PythonProject::Files{{"requirements.txt", "a"}});
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(std::holds_alternative<PythonRecords::Listed>(project.judge(stop.get_token())));
}
