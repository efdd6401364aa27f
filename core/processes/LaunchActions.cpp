#include "core/processes/LaunchJobs.h"
#include "core/text/Format.h"
#include "core/text/Shell.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/system/Wording.h"

#include <algorithm>

namespace LaunchJobs {
namespace {

std::string_view verb(const Command& command) {
    return command.empty() ? std::string_view() : command.front();
}

/// Whether the command is meant to leave its job loaded; nothing for one that neither loads nor unloads.
std::optional<bool> leavesLoaded(const Command& command) {
    if (!isOneOf(verb(command), {"bootout", "bootstrap"})) return std::nullopt;
    return verb(command) == "bootstrap";
}

std::string line(Command command) {
    command.insert(command.begin(), launchctlPath);
    return Shell::command(command);
}

/// A job of the user's may be loaded in the user's other domain.
LaunchJobRef whereLoaded(const LaunchJobRef& job, const Runner& runner) {
    const LaunchJobRef other{job.label, LaunchDomain::background};
    const bool isThere =
        job.domain == LaunchDomain::user && isLoaded(job, runner) == false && isLoaded(other, runner) == true;
    return isThere ? other : job;
}

Command readdressed(Command command, const LaunchJobRef& from, const LaunchJobRef& to) {
    std::ranges::replace(command, from.serviceTarget(), to.serviceTarget());
    std::ranges::replace(command, target(from.domain), target(to.domain));
    return command;
}

std::string timeInWords(Seconds time) {
    if (time == Dates::minute) return "a minute";
    return time < Dates::minute ? std::to_string(static_cast<int>(time)) + " seconds" : Format::duration(time);
}

} // namespace

Commands stopCommands(const LaunchJobRef& job) {
    return {Command{"bootout", job.serviceTarget()}};
}

Commands turnOffCommands(const LaunchJobRef& job) {
    return {Command{"disable", job.serviceTarget()}, Command{"bootout", job.serviceTarget()}};
}

Commands turnOnCommands(const LaunchJobRef& job, const std::optional<std::string>& plist) {
    Commands commands{Command{"enable", job.serviceTarget()}};
    if (plist) commands.push_back({"bootstrap", target(job.domain), *plist});
    return commands;
}

Commands restartCommands(const LaunchJobRef& job) {
    return {Command{"kickstart", "-k", job.serviceTarget()}};
}

std::string shellLine(const Commands& commands) {
    return Strings::joined(mapped(commands, line), "; ");
}

std::string adminShellLine(const Commands& commands, const LaunchJobRef& job) {
    const std::string probe = line({"print", job.serviceTarget()}) + " >/dev/null 2>&1";
    const auto guarded = [&](const Command& command) {
        const auto loads = leavesLoaded(command);
        return loads ? (*loads ? "if ! " : "if ") + probe + "; then " + line(command) + "; fi" : line(command);
    };
    return Strings::joined(mapped(commands, guarded), " && ");
}

LaunchOutcome perform(const Commands& commands, const LaunchJobRef& job, Seconds timeout, const Runner& runner) {
    if (!isValidLabel(job.label)) return LaunchOutcome::failed("it has an unusual name, so Sorrelwick leaves it alone");

    const LaunchJobRef loaded = whereLoaded(job, runner);
    std::optional<LaunchOutcome::Note> note;
    for (const Command& command : commands) {
        const HelperProgram::Result result = runner(readdressed(command, job, loaded), timeout);
        if (result.status == 0 && !result.timedOut) continue;

        // A failure is harmless when the job is as the command wanted it anyway.
        const auto wanted = leavesLoaded(command);
        if (!wanted || isLoaded(loaded, runner) != wanted) return LaunchOutcome::failed(reason(result, timeout));
        if (!result.timedOut)
            note = *wanted ? LaunchOutcome::Note::wasAlreadyRunning : LaunchOutcome::Note::wasNotRunning;
    }
    return LaunchOutcome::done(note);
}

Completion<LaunchOutcome> performInBackground(Scheduler& scheduler, Commands commands, LaunchJobRef job,
                                              Seconds timeout, Runner runner) {
    return inBackground(scheduler, [=] { return perform(commands, job, timeout, runner); });
}

std::string reason(const HelperProgram::Result& result, Seconds timeout) {
    if (result.timedOut) return Wording::local("macOS didn't answer within ") + timeInWords(timeout);

    const std::string written = result.output + '\n' + result.errors;
    auto lines = mapped(Strings::split(written, '\n'), Strings::trimmedSpaces);
    std::erase_if(lines, [](std::string_view text) { return text.empty() || text == "Bad request."; });
    if (lines.empty()) return Wording::local("macOS reported error ") + std::to_string(result.status);
    return Wording::local("macOS said “") + Strings::joined(lines, " ") + "”";
}

} // namespace LaunchJobs
