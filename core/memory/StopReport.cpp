#include "core/memory/StopReport.h"

#include "core/processes/LaunchJobRef.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

using Part = StopReport::Part;
using Kind = Part::Kind;

const Part* first(const std::vector<Part>& parts, Kind kind) {
    const auto found = std::ranges::find(parts, kind, &Part::kind);
    return found == parts.end() ? nullptr : &*found;
}

std::string stillRunningMessage(std::string_view verb, std::string_view name, bool gaveUp) {
    const bool isForced = verb == "force stop";
    const bool isRestart = verb == "restart";
    const std::string request = isForced ? "was told to end at once" : fmt::format("was asked to {}", verb);
    const std::string_view but = isRestart ? ", but the process it had" : ", but";
    if (gaveUp)
        return fmt::format("{} {}{} was still running half an hour later; it's no longer watched.", name, request, but);
    return fmt::format("{} {}{} is still running. You'll see here when it has ended.", name, request,
                       isForced || isRestart ? but : " and");
}

std::string successMessage(std::string_view verb, std::string_view name) {
    if (verb == "restart") return fmt::format("{} has restarted.", name);
    if (verb == "turn off") return fmt::format("{} is turned off and has stopped.", name);
    return fmt::format("{} has stopped.", name);
}

} // namespace

bool StopReport::succeeded() const {
    const auto hasStopped = [](Kind kind) { return kind == Kind::stopped || kind == Kind::alreadyStopped; };
    return !parts.empty() && std::ranges::all_of(parts, hasStopped, &Part::kind);
}

bool StopReport::leftAlone() const {
    return !parts.empty() && std::ranges::all_of(parts, [](const Part& part) { return part.kind == Kind::leftAlone; });
}

std::string StopReport::text() const {
    const bool someStopped = first(parts, Kind::stopped) != nullptr;
    if (const Part* failure = first(parts, Kind::failed))
        return "Couldn't stop: " + failure->why + (someStopped ? " (the rest stopped)" : "");
    if (const Part* spared = first(parts, Kind::leftAlone))
        return (someStopped ? "Partly stopped; the rest wasn't: " : "Not stopped: ") + spared->why;
    if (parts.empty()) return "Not stopped: there was nothing it could stop";
    if (first(parts, Kind::stillRunning)) {
        if (gaveUp) return "Asked to quit, but it was still running half an hour later; it's no longer watched";
        return std::string("Asked to quit; still running") + (stillWatching ? " (watching for it to end)" : "");
    }
    if (late) return "Stopped (it took a while)";
    return someStopped ? "Stopped" : "It had already stopped";
}

std::optional<std::string> StopReport::message(std::string_view verb, std::string_view name, bool wasTold) const {
    if (const Part* failure = first(parts, Kind::failed))
        return fmt::format("Couldn't {} {}: {}.", verb, name, failure->why);
    if (const Part* spared = first(parts, Kind::leftAlone))
        return fmt::format("{} was left alone: {}.", name, spared->why);
    if (parts.empty()) return fmt::format("Couldn't {} {}: there was nothing it could stop.", verb, name);
    if (first(parts, Kind::stillRunning)) return stillRunningMessage(verb, name, gaveUp);
    if (wasTold) return successMessage(verb, name);
    return std::nullopt;
}

StopReport::Part stopPart(const LaunchOutcome& outcome) {
    if (outcome.failure) return Part::failed(*outcome.failure);
    return outcome.note == LaunchOutcome::Note::wasNotRunning ? Part::alreadyStopped() : Part::stopped();
}
