#include "core/python/MarkerComparison.h"

#include "platform/system/PythonPlatform.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace PythonRecords {
namespace {

enum class Meaning {
    pythonVersion,
    fullVersion,
    implementationVersion,
    implementationName,
    implementationTitle,
    osName,
    sysPlatform,
    platformSystem,
    extra,
    notKnown,
};

struct Variable {
    std::string_view name;
    Meaning meaning;
};

constexpr Variable variables[] = {
    {"extra", Meaning::extra},
    {"python_version", Meaning::pythonVersion},
    {"python_full_version", Meaning::fullVersion},
    {"implementation_version", Meaning::implementationVersion},
    {"implementation_name", Meaning::implementationName},
    {"platform_python_implementation", Meaning::implementationTitle},
    {"platform.python_implementation", Meaning::implementationTitle},
    {"python_implementation", Meaning::implementationTitle},
    {"os_name", Meaning::osName},
    {"os.name", Meaning::osName},
    {"sys_platform", Meaning::sysPlatform},
    {"sys.platform", Meaning::sysPlatform},
    {"platform_system", Meaning::platformSystem},
    {"platform_release", Meaning::notKnown},
    {"platform_version", Meaning::notKnown},
    {"platform.version", Meaning::notKnown},
    {"platform_machine", Meaning::notKnown},
    {"platform.machine", Meaning::notKnown},
};

std::optional<Meaning> meaningOf(std::string_view name) {
    const auto variable = std::ranges::find(variables, name, &Variable::name);
    if (variable == std::end(variables)) return std::nullopt;
    return variable->meaning;
}

/// The two sides in the order they were written, with `value` in place of the variable.
std::pair<std::string_view, std::string_view> sides(const MarkerComparison& test, std::string_view value) {
    return test.variableFirst ? std::pair(value, test.literal) : std::pair(test.literal, value);
}

bool takesVersionAsText(std::string_view op) {
    return op == "in" || op == "not in" || op == "===";
}

Truth equality(std::string_view op, bool isEqual) {
    if (op == "==" || op == "===") return truth(isEqual);
    return op == "!=" ? truth(!isEqual) : Truth::unknown;
}

Truth testText(const MarkerComparison& test, std::string_view value) {
    const auto [left, right] = sides(test, value);
    if (test.op == "in") return truth(right.contains(left));
    if (test.op == "not in") return truth(!right.contains(left));
    return equality(test.op, left == right);
}

Truth testVersion(const MarkerComparison& test, const Numbers& version) {
    const std::string value = dotted(version);
    if (takesVersionAsText(test.op)) return testText(test, value);
    const auto [left, right] = sides(test, value);
    return compareVersions(left, test.op, right);
}

/// The releases of one Python series, such as 3.11, from a lowest patch on.
struct Series {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t lowestPatch = 0;

    bool mayHold(const Numbers& version) const {
        if (version.size() < 2 || version[0] != major || version[1] != minor) return false;
        return (version.size() > 2 ? version[2] : 0) >= lowestPatch;
    }
};

Truth equalsSomePatch(const MarkerComparison& test, const Series& series) {
    const auto wanted = numbers(withoutWildcard(test.literal));
    if (!wanted) return Truth::unknown;
    if (isWildcard(test.literal)) {
        if (!test.variableFirst) return Truth::unknown;
        if (wanted->size() <= 2) return compareVersions(dotted({series.major, series.minor}), "==", test.literal);
    } else if (wanted->size() > 3 && std::any_of(wanted->begin() + 3, wanted->end(), [](auto n) { return n != 0; })) {
        return Truth::no;
    }
    return series.mayHold(*wanted) ? Truth::unknown : Truth::no;
}

/// The answer that every release of the series gives, else `unknown`.
Truth testSeries(const MarkerComparison& test, const Series& series) {
    if (takesVersionAsText(test.op)) return Truth::unknown;
    if (test.op == "==") return equalsSomePatch(test, series);
    if (test.op == "!=") return opposite(equalsSomePatch(test, series));
    if (test.op == "~=") {
        // With four numbers it picks out one patch, which the two ends of the series would both miss.
        const auto wanted = numbers(test.literal);
        if (wanted && wanted->size() > 3 && series.mayHold(*wanted)) return Truth::unknown;
    }
    const Truth first = testVersion(test, {series.major, series.minor, series.lowestPatch});
    const Truth last = testVersion(test, {series.major, series.minor, std::numeric_limits<std::int32_t>::max()});
    return first == last ? first : Truth::unknown;
}

Truth testFullVersion(const MarkerComparison& test, const Interpreter& python) {
    if (!python.hasVersion()) return Truth::unknown;
    const Numbers& version = *python.version;
    if (version.size() > 2) return testVersion(test, {version[0], version[1], version[2]});
    constexpr std::int64_t prerelease = -1;
    return testSeries(test, {version[0], version[1], python.lowestPatch.value_or(prerelease)});
}

Truth testImplementationTitle(const MarkerComparison& test, const Interpreter& python) {
    if (python.implementation == "cpython") return testText(test, "CPython");
    if (python.implementation == "pypy") return testText(test, "PyPy");
    return Truth::unknown;
}

} // namespace

bool isMarkerVariable(std::string_view word) {
    return meaningOf(word).has_value();
}

Truth MarkerComparison::evaluate(const Interpreter& python, const Names& extras) const {
    const PythonPlatform& platform = PythonPlatform::current();
    switch (meaningOf(variable).value_or(Meaning::notKnown)) {
    case Meaning::pythonVersion: return python.hasVersion() ? testVersion(*this, python.majorMinor()) : Truth::unknown;
    case Meaning::fullVersion: return testFullVersion(*this, python);
    case Meaning::implementationVersion:
        return python.implementation == "cpython" ? testFullVersion(*this, python) : Truth::unknown;
    case Meaning::implementationName:
        return python.implementation ? testText(*this, *python.implementation) : Truth::unknown;
    case Meaning::implementationTitle: return testImplementationTitle(*this, python);
    case Meaning::osName: return testText(*this, platform.osName);
    case Meaning::sysPlatform: return testText(*this, platform.sysPlatform);
    case Meaning::platformSystem: return testText(*this, platform.platformSystem);
    case Meaning::extra: return equality(op, extras.contains(normalized(literal)));
    case Meaning::notKnown: break;
    }
    return Truth::unknown;
}

} // namespace PythonRecords
