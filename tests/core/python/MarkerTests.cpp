#include "core/python/Marker.h"
#include "platform/system/PythonPlatform.h"

#include <gtest/gtest.h>

using namespace PythonRecords;
using enum Truth;

namespace {

struct Case {
    std::string marker;
    std::optional<Truth> expected;
};

constexpr auto unreadable = std::nullopt;

void expectAll(const Interpreter& python, const std::vector<Case>& cases) {
    for (const auto& [marker, expected] : cases)
        EXPECT_EQ(evaluateMarker(marker, python, {"dev-tools"}), expected) << marker;
}

} // namespace

TEST(Marker, AnswersForThisSystemAndPython) {
    const std::string platform(PythonPlatform::current().sysPlatform);
    const std::string system(PythonPlatform::current().platformSystem);
    expectAll({.version = Numbers{3, 1, 4}, .implementation = "cpython"},
              {
                  {"sys_platform == '" + platform + "'", yes},
                  {"'" + system + "'==platform_system", yes},
                  {"platform_system == '" + platform + "'", no},
                  {"sys.platform == \"win32\"", no},
                  {"'win32' not in sys_platform", yes},
                  {"os_name < 'z'", unknown},
                  {"platform_machine == 'arm64'", unknown},
                  {"platform_python_implementation != 'PyPy'", yes},
                  {"implementation_version >= '3.1.4'", yes},
                  {"python_version in '3.10 3.11'", yes},
                  {"'3.2' > python_version", yes},
                  {"python_full_version === '3.1.4'", yes},
                  {"extra == 'Dev_Tools'", yes},
                  {"extra != 'dev.tools'", no},
                  {"extra < 'x'", unknown},
                  {"os_name == sys_platform", unknown},
              });
    expectAll({.version = Numbers{3, 11}, .implementation = "pypy"}, {{"implementation_version > '1'", unknown}});
    expectAll({}, {{"python_version > '1'", unknown}, {"implementation_name == 'cpython'", unknown}});
}

TEST(Marker, CombinesInThreeValues) {
    expectAll({}, {
                      {"os_name == 'nt' or os_name == 'posix'", yes},
                      {"os_name == 'nt' or platform_machine == 'x'", unknown},
                      {"os_name == 'nt' and platform_machine == 'x'", no},
                      {"os_name == 'posix' and platform_machine == 'x'", unknown},
                      {"os_name == 'posix' or os_name == 'nt' and os_name == 'nt'", yes},
                      {"(os_name == 'posix' or os_name == 'nt') and os_name == 'nt'", no},
                  });
}

TEST(Marker, NoticesWhatItCannotRead) {
    const auto nested = [](std::size_t depth) {
        return std::string(depth, '(') + "os_name == 'posix'" + std::string(depth, ')');
    };
    expectAll({}, {
                      {"", unreadable},
                      {"?", unreadable},
                      {"'a' == 'a'", unreadable},
                      {"colour == 'red'", unreadable},
                      {"os_name == 'posix", unreadable},
                      {"os_name <> 'nt'", unreadable},
                      {"os_name not 'nt'", unreadable},
                      {"(os_name == 'posix'", unreadable},
                      {"os_name == 'posix' too", unreadable},
                      {"os_name == 'posix' or", unreadable},
                      {"os_name == 'posix' or python_version >= 3", unreadable},
                      {nested(100), yes},
                      {nested(101), unreadable},
                      {nested(1'000'000), unreadable},
                  });
}

TEST(Marker, IsCarefulAboutAnUnknownPatch) {
    expectAll({.version = Numbers{3, 11}}, {
                                               {"python_full_version >= '3.10'", yes},
                                               {"python_full_version >= '3.11.2'", unknown},
                                               {"python_full_version < '3.12'", yes},
                                               {"python_full_version == '3.11'", unknown},
                                               {"python_full_version == '3.11.*'", yes},
                                               {"python_full_version != '3.*'", no},
                                               {"python_full_version == '3.11.2.*'", unknown},
                                               {"python_full_version == '3.12.1'", no},
                                               {"python_full_version == '3.11.2.1'", no},
                                               {"python_full_version ~= '3.11.2.0'", unknown},
                                               {"python_full_version in '3.11.2'", unknown},
                                           });
    expectAll({.version = Numbers{3, 11}, .lowestPatch = 4}, {
                                                                 {"python_full_version == '3.11'", no},
                                                                 {"python_full_version != '3.11.2'", yes},
                                                                 {"python_full_version == '3.11.2.*'", no},
                                                                 {"python_full_version >= '3.11.2'", yes},
                                                                 {"python_full_version > '3.11.4'", unknown},
                                                             });
}

TEST(Versions, Compare) {
    const std::tuple<const char*, const char*, const char*, Truth> cases[] = {
        {"3.10", ">", "3.9", yes},   {"3.8", "==", "3.8.0", yes},     {"3.8.1", "==", "3.8.*", yes},
        {"3.8.*", "!=", "3.9", yes}, {"3.8", ">=", "3.8.*", unknown}, {"3.*", "==", "3.*", unknown},
        {"3.12", "~=", "3.10", yes}, {"4.0", "~=", "3.10", no},       {"3.9", "~=", "3.10", no},
        {"3.9", "~=", "3", unknown}, {"3..8", "<", "4", unknown},     {"3.12rc1", "==", "3.12", unknown},
    };
    for (const auto& [left, op, right, expected] : cases)
        EXPECT_EQ(compareVersions(left, op, right), expected) << left << op << right;
}

TEST(Versions, SpecifiersBecomeMarkers) {
    EXPECT_EQ(specifierMarker(">=3.8, < 4,!=3.9.*"),
              "python_full_version >= '3.8' and python_full_version < '4' and python_full_version != '3.9.*'");
    for (const auto text : {"", ">=3.*", "===3.8", "3.8", ">=3.8,"})
        EXPECT_EQ(specifierMarker(text), std::nullopt) << text;
}

TEST(Versions, PoetryConstraintsBecomeMarkers) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"^3.8", "python_version >= '3.8' and python_version < '4'"},
        {"^0.2.3", "python_full_version >= '0.2.3' and python_full_version < '0.3'"},
        {"~3.9.1", "python_full_version >= '3.9.1' and python_full_version < '3.10'"},
        {">= 3.8, < 4 !=3.9.*", "python_version >= '3.8' and python_version < '4' and python_full_version != '3.9.*'"},
        {"2.7 || 3.*", "(python_version == '2.7') or (python_full_version == '3.*')"},
        {"*", "python_version >= '0'"},
        {">=3.*", std::nullopt},
        {"=>3", std::nullopt},
        {"^9223372036854775807", std::nullopt},
        {"~3.9223372036854775807", std::nullopt},
    };
    for (const auto& [constraint, marker] : cases)
        EXPECT_EQ(poetryPythonMarker(constraint), marker) << constraint;
}
