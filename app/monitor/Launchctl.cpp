#include "app/monitor/AdminCommand.h"
#include "app/monitor/MemoryMonitor.h"
#include "platform/base/Collections.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

#include <fmt/format.h>

namespace {

std::string failureNotice(std::string_view what, std::string_view reason) {
    return fmt::format("Couldn't {}: {}{}", Unicode::lowercasedFirst(what), reason, reason.ends_with('.') ? "" : ".");
}

void printForSelfTest(const LaunchJobs::Commands& commands, const LaunchOutcome& outcome) {
    const auto words = [](const LaunchJobs::Command& command) { return Strings::joined(command, " "); };
    const std::string result = outcome.failure ? fmt::format("failed({})", *outcome.failure)
                               : outcome.note  ? fmt::format("done({})", text(*outcome.note))
                                               : "done";
    std::puts(fmt::format("    launchctl {} → {}", Strings::joined(mapped(commands, words), "; "), result).c_str());
}

} // namespace

LaunchJobs::Runner MemoryMonitor::launchctlRunner() const {
    return std::bind_front(&Machine::launchctl, services_.machine);
}

Completion<LaunchOutcome> MemoryMonitor::perform(LaunchJobs::Commands commands, LaunchJobRef job) {
    return LaunchJobs::performInBackground(scheduler_, std::move(commands), std::move(job), LaunchJobs::actionTimeout,
                                           launchctlRunner());
}

/// Runs the commands without watching any process. `what` names the action, as in "Turn off LABEL"; `problem` is
/// only for the test log.
void MemoryMonitor::launchctl(LaunchJobs::Commands commands, const LaunchJobRef& job, std::string what,
                              std::optional<std::string> problem, Job succeeded) {
    if (!LaunchJobs::isValidLabel(job.label))
        return show("“" + job.label + "” has an unusual name, so Sorrelwick leaves it alone.");

    if (job.domain == LaunchDomain::system) {
        const std::string line = LaunchJobs::adminShellLine(commands, job);
        if (testMode()) return logTest(what, "with your password: " + line, problem);
        tasks_.spawn(runAsAdministrator(line, what, succeeded));
    } else {
        if (testMode()) return logTest(what, LaunchJobs::shellLine(commands), problem);
        tasks_.spawn(runAsUser(commands, job, what, succeeded));
    }
}

Task<> MemoryMonitor::runAsUser(LaunchJobs::Commands commands, LaunchJobRef job, std::string what, Job succeeded) {
    auto running = perform(commands, job);
    const LaunchOutcome outcome = co_await running;
    if (isSelfTest()) printForSelfTest(commands, outcome);
    if (outcome.failure)
        show(failureNotice(what, *outcome.failure));
    else if (succeeded)
        succeeded();
}

Task<> MemoryMonitor::runAsAdministrator(std::string line, std::string what, Job succeeded) {
    const std::string prompt = "Sorrelwick needs your password to " + Unicode::lowercasedFirst(what) + ".";
    auto running = inBackground(
        scheduler_, [machine = services_.machine, line, prompt] { return AdminCommand::run(*machine, line, prompt); });
    const AdminCommand::Result result = co_await running;
    if (result.failure) show(failureNotice(what, *result.failure));
    if (result.succeeded && succeeded) succeeded();
    sample(true);
}
