#include "core/processes/LaunchJobs.h"

#include "core/text/Shell.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"

namespace LaunchJobs {
namespace {

constexpr std::size_t longestLabel = 199;
constexpr std::int32_t statusNotLoaded = 113;

std::optional<JobState> state(const LaunchJobRef& job, const Runner& runner) {
    const Answer answer = run({"print", job.serviceTarget()}, queryTimeout, runner);
    if (answer.status == 0) return JobState{true, parsePID(answer.output)};
    return answer.status == statusNotLoaded ? std::optional(JobState()) : std::nullopt;
}

} // namespace

bool isInstalled() {
    return Subprocess::find(launchctlPath).has_value();
}

HelperProgram::Result launchctl(const Command& arguments, Seconds timeout) {
    if (isInstalled()) return HelperProgram::run(launchctlPath, arguments, timeout, false);
    if (!arguments.empty() && isOneOf(arguments.front(), {"list", "print-disabled"})) return {};
    return {.status = -1, .errors = "launchctl isn't installed"};
}

bool isValidLabel(std::string_view label) {
    return !label.empty() && label.size() <= longestLabel && Shell::isPlain(label, "._@+-");
}

Answer run(const Command& arguments, Seconds timeout, const Runner& runner) {
    HelperProgram::Result result = runner(arguments, timeout);
    return result.timedOut ? Answer{.status = -1} : Answer{result.status, std::move(result.output)};
}

std::vector<ListEntry> userJobs(const Runner& runner) {
    return parseList(run({"list"}, queryTimeout, runner).output);
}

JobLabels runningUserJobs(const Runner& runner) {
    return running(userJobs(runner));
}

std::map<std::string, bool> disabledState(LaunchDomain domain, const Runner& runner) {
    return parseDisabled(run({"print-disabled", target(domain)}, queryTimeout, runner).output);
}

JobState systemJobState(const std::string& label, const Runner& runner) {
    return systemJobStateIfKnown(label, runner).value_or(JobState());
}

std::optional<JobLabels> runningUserJobsIfAvailable(Seconds timeout, const Runner& runner) {
    const Answer answer = run({"list"}, timeout, runner);
    return answer.status == 0 ? std::optional(running(parseList(answer.output))) : std::nullopt;
}

std::optional<JobState> systemJobStateIfKnown(const std::string& label, const Runner& runner) {
    return isValidLabel(label) ? state({label, LaunchDomain::system}, runner) : JobState();
}

std::optional<bool> isLoaded(const LaunchJobRef& job, const Runner& runner) {
    const auto known = state(job, runner);
    return known ? std::optional(known->loaded) : std::nullopt;
}

std::vector<ListEntry> parseList(std::string_view output) {
    const auto lines = Strings::split(output, '\n');
    std::vector<ListEntry> entries;
    // The first line is the heading.
    for (std::size_t number = 1; number < lines.size(); ++number) {
        const auto fields = Strings::split(lines[number], '\t', Strings::Empty::keep);
        if (fields.size() > 2) entries.push_back({std::string(fields[2]), Strings::wholeNumber<Pid>(fields[0])});
    }
    return entries;
}

std::map<std::string, bool> parseDisabled(std::string_view output) {
    std::map<std::string, bool> disabled;
    for (const std::string_view line : Strings::split(output, '\n')) {
        const auto opened = Strings::cut(line, "\"");
        const auto entry = opened ? Strings::cut(opened->after, "\"") : std::nullopt;
        if (!entry) continue;
        const auto [label, rest] = *entry;
        if (rest.contains("=> disabled") || rest.contains("=> true"))
            disabled[std::string(label)] = true;
        else if (rest.contains("=> enabled") || rest.contains("=> false"))
            disabled[std::string(label)] = false;
    }
    return disabled;
}

std::optional<Pid> parsePID(std::string_view output) {
    for (const std::string_view line : Strings::split(output, '\n')) {
        const auto number = Strings::afterPrefix(Strings::trimmedSpaces(line), "pid = ");
        if (const auto pid = Strings::wholeNumber<Pid>(number.value_or(""))) return pid;
    }
    return std::nullopt;
}

JobLabels running(const std::vector<ListEntry>& entries) {
    JobLabels labels;
    for (const ListEntry& entry : entries)
        if (entry.pid && !entry.label.starts_with("application.")) labels[*entry.pid] = entry.label;
    return labels;
}

} // namespace LaunchJobs
