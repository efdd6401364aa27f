#include "core/python/Marker.h"
#include "core/python/Restore.h"
#include "core/text/Format.h"

#include <fmt/format.h>

namespace PythonRecords {
namespace {

constexpr const char* unknownPythonNote = "Couldn't tell which Python made it";

std::string labelOf(const Interpreter& python) {
    return "Python " + dotted(python.majorMinor());
}

std::optional<Problem> programProblem(const Installed& installed) {
    if (installed.program) return std::nullopt;
    const std::string label = labelOf(installed.python);
    if (!installed.home) {
        return Problem{unknownPythonNote,
                       fmt::format("its pyvenv.cfg doesn't say where the Python it was made with ({}) is, so it isn't "
                                   "clear what to set it up again with",
                                   label)};
    }
    const std::string home = Format::path(*installed.home);
    if (!installed.pythonGone) {
        return Problem{"Couldn't check its Python",
                       fmt::format("whether the Python it was made with ({} in {}) is still there couldn't be checked, "
                                   "so it isn't clear it can be set up again the same way",
                                   label, home)};
    }
    return Problem{"Its Python is no longer installed",
                   fmt::format("it was made with {} from {}, which isn't there anymore, so it can't be set up again "
                               "the same way",
                               label, home)};
}

std::optional<Problem> needProblem(const PythonNeed& need, const Interpreter& python) {
    const std::string label = labelOf(python);
    if (!need.marker) {
        return Problem{"Couldn't read which Python the project needs",
                       fmt::format("which Python the project now needs ({}{}{}) can't be read, so it isn't clear that "
                                   "{}, which this environment was made with, still fits",
                                   need.source, need.text.empty() ? "" : ": ", need.text, label)};
    }
    const auto fits = evaluateMarker(*need.marker, python.orLaterPatch());
    if (fits == Truth::yes) return std::nullopt;
    if (fits == Truth::no) {
        return Problem{"The project needs another Python",
                       fmt::format("the project now needs Python {} ({}), and this environment was made with {}, so it "
                                   "can't be set up again the same way",
                                   need.text, need.source, label)};
    }
    return Problem{"Couldn't tell if its Python still fits",
                   fmt::format("the project now needs Python {} ({}), and whether {}, which this environment was made "
                               "with, is one of those can't be worked out",
                               need.text, need.source, label)};
}

std::optional<Problem> pythonProblem(const Listing& listing, const Installed& installed) {
    // PDM picks a Python by itself, and uv fetches the one it is asked for.
    if (!installed.python.hasVersion()) {
        if (listing.tool == Tool::pdm) return std::nullopt;
        return Problem{unknownPythonNote,
                       "which Python it was made with isn't clear (its pyvenv.cfg and its folders don't say the same, "
                       "or say nothing), so it isn't clear what to set it up again with"};
    }
    if (listing.tool != Tool::pdm && listing.tool != Tool::uv) {
        if (auto problem = programProblem(installed)) return problem;
    }
    for (const auto& need : listing.pythonNeeds) {
        if (auto problem = needProblem(need, installed.python)) return problem;
    }
    return std::nullopt;
}

std::optional<Problem> toolProblem(Tool tool, const Installed& installed, const std::string& environment) {
    if (tool == Tool::pip) return std::nullopt;
    if (installed.systemSitePackages) {
        return Problem{"Uses its Python's own packages",
                       fmt::format("the environment also uses the packages of the Python it was made with "
                                   "(include-system-site-packages in its pyvenv.cfg), which {} doesn't set up, so it "
                                   "wouldn't come back the same way",
                                   toolCommand(tool))};
    }
    if (tool == Tool::uv || environment == ".venv") return std::nullopt;
    return Problem{fmt::format("{} would set it up elsewhere", toolName(tool)),
                   fmt::format("{} sets an environment up in .venv (or in {}'s own folder), not in {}, so it wouldn't "
                               "come back where it is",
                               toolCommand(tool), toolName(tool), environment)};
}

std::optional<Problem> sourceProblem(const Installed& installed) {
    if (installed.withoutSource.empty()) return std::nullopt;
    const std::string& package = *installed.withoutSource.begin();
    return Problem{"A package's source is gone",
                   fmt::format("{} was installed from {}, which isn't there anymore or would go with the environment, "
                               "so it wouldn't come back",
                               package, shownPlace(installed.locations.at(package)))};
}

} // namespace

std::optional<Problem> restoreProblem(const Listing& listing, const Installed& installed,
                                      const std::string& environment) {
    if (auto problem = pythonProblem(listing, installed)) return problem;
    if (auto problem = toolProblem(listing.tool, installed, environment)) return problem;
    return listing.includeProblem ? listing.includeProblem : sourceProblem(installed);
}

} // namespace PythonRecords
