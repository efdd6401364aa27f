#include "app/shell/LaunchOptions.h"

#include "platform/ui/Application.h"

#include <fmt/format.h>

namespace {

using enum LaunchOption::Value;

constexpr LaunchOption options[] = {
    {"--dark"},
    {"--light"},
    {"--test-mode"},
    {"--selftest", optional, "a folder", /*isPath=*/true},
    {"--snapshot", required, "a folder", /*isPath=*/true},
    {"--screen", required, "a picture's name"},
    {"--scan", required, "a path", /*isPath=*/true},
    {"-h"},
    {"--help"},
    {"--version"},
};

struct UsageLine {
    std::string_view arguments;
    std::string_view does;
};

constexpr UsageLine usageLines[] = {
    {"--dark, --light", "sets the appearance for this run"},
    {"--test-mode", "makes every action a dry run, listed in the History's test log. Settings has a switch for it too"},
    {"--selftest FOLDER",
     "test mode with both histories in that folder, no notifications, and limits that aren't saved"},
    {"--snapshot FOLDER",
     "writes a PNG of every screen and quits; needs no display. It names on standard error any image it couldn't "
     "write, why the scan failed, or why it took none of the pictures asked for, and then exits with 1"},
    {"--screen NAME", "with --snapshot: one picture only, such as overview"},
    {"--scan PATH", "with --snapshot: shows that folder in place of the sample data"},
    {"-h, --help", "prints this and quits"},
    {"--version", "prints the version and quits"},
};

constexpr std::size_t lineWidth = 80;
constexpr std::size_t argumentsWidth = 22;

/// The text broken into lines of the given width, the first of which follows `start`.
std::string wrapped(std::string_view text, std::size_t width, std::string_view start, std::string_view indent) {
    std::string lines(start);
    std::size_t used = 0;
    while (!text.empty()) {
        const std::size_t end = text.find(' ');
        const std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (used > 0 && used + 1 + word.size() > width) {
            lines += "\n" + std::string(indent);
            used = 0;
        } else if (used > 0) {
            lines += ' ';
            ++used;
        }
        lines += word;
        used += word.size();
    }
    return lines + "\n";
}

} // namespace

std::expected<LaunchArguments, std::string> LaunchOptions::read(std::vector<std::string> words) {
    return LaunchArguments::read(std::move(words), options, ui::Application::toolkitOptions());
}

std::string LaunchOptions::usage() {
    std::string text = "Usage: sorrelwick [ARGUMENT...]\n\n";
    const std::string indent(argumentsWidth, ' ');
    for (const auto& [arguments, does] : usageLines)
        text +=
            wrapped(does, lineWidth - argumentsWidth, fmt::format("  {:<{}}", arguments, argumentsWidth - 2), indent);
    text += "\n";
    text += wrapped("It also takes the toolkit's own arguments, such as -platform NAME, -style NAME and the -session "
                    "ID that a session manager passes.",
                    lineWidth, "", "");
    return text;
}
