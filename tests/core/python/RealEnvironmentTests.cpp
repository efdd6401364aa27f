#include "core/text/Shell.h"
#include "platform/system/Subprocess.h"
#include "tests/core/python/PythonProject.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

/// Runs a command line in the project, with a pip that knows only the wheels made here, and returns what it printed.
std::string run(const std::string& command) {
    const auto result = Subprocess::run(
        "/usr/bin/env", {"-i", "PATH=/usr/bin:/bin", "HOME=" + TemporaryHome::path(), "PIP_CONFIG_FILE=/dev/null",
                         "PIP_NO_INDEX=1", "PIP_FIND_LINKS=" + TemporaryHome::path("wheels"), "sh", "-c",
                         Shell::command({"cd", PythonProject::path()}) + " && " + command});
    EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
    return result.output;
}

std::string makeWheel(const std::string& name, const std::string& headers = {}) {
    const std::string info = "sources/" + name + "-1.0.dist-info";
    TemporaryHome::write(info + "/METADATA", "Metadata-Version: 2.1\nName: " + name + "\nVersion: 1.0\n" + headers);
    TemporaryHome::write(info + "/WHEEL", "Wheel-Version: 1.0\nRoot-Is-Purelib: true\nTag: py3-none-any\n");
    TemporaryHome::write(info + "/RECORD");
    const std::string wheel = TemporaryHome::makeFolder("wheels") + "/" + name + "-1.0-py3-none-any.whl";
    run(Shell::command({"python3", "-m", "zipfile", "-c", wheel, TemporaryHome::path(info)}));
    return wheel;
}

} // namespace

TEST(RealPythonEnvironment, ComesBackWithTheOfferedCommand) {
    const PythonProject project(PythonProject::Files{
        {"requirements.txt",
         "web[fast]\nwindows-only; sys_platform == 'win32'\n../wheels/by_path-1.0-py3-none-any.whl\n"},
        {"requirements dev.txt", "checker\n"},
    });
    makeWheel("web", "Provides-Extra: fast\nRequires-Dist: speedups; extra == 'fast'\n"
                     "Requires-Dist: for.linux; platform_system == 'Linux' and sys_platform == 'linux'\n");
    for (const auto name : {"speedups", "for_linux", "by_path", "checker"})
        makeWheel(name);
    makeWheel("stray", "Requires-Dist: speedups\n");
    run("rm -r .venv && python3 -m venv .venv && .venv/bin/pip install -r requirements.txt checker");
    const std::string packages = run(".venv/bin/pip freeze --all");
    EXPECT_THAT(packages, HasSubstr("speedups"));

    const PythonRecord record = project.judge();
    ASSERT_TRUE(std::holds_alternative<PythonRecords::Listed>(record)) << project.verdict();
    run("rm -r .venv && " + std::get<PythonRecords::Listed>(record).restore);
    EXPECT_EQ(run(".venv/bin/pip freeze --all"), packages);

    run(".venv/bin/pip install stray");
    EXPECT_THAT(project.verdict(), HasSubstr("in the environment: stray is missing from it"));
}
