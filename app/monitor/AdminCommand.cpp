#include "app/monitor/AdminCommand.h"

#include "app/monitor/Machine.h"
#include "core/text/Shell.h"
#include "platform/base/Strings.h"

AdminCommand::Result AdminCommand::run(Machine& machine, std::string_view command, std::string_view prompt) {
    const auto result = machine.runScript("do shell script " + TerminalScript::literal(command) + " with prompt " +
                                          TerminalScript::literal(prompt) + " with administrator privileges");
    if (result.status == 0) return {.succeeded = true};
    return {.failure = message(result.errors)};
}

std::optional<std::string> AdminCommand::message(std::string_view errors) {
    constexpr std::string_view cancelled = "(-128)";
    std::string_view text = Strings::trimmed(errors);
    if (text.ends_with(cancelled)) return std::nullopt;

    if (const auto halves = Strings::cut(text, "execution error: ")) text = halves->after;
    if (text.ends_with(')')) text = text.substr(0, text.rfind(" ("));
    return std::string(text.empty() ? "It didn't work." : text);
}
