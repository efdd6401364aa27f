#include "app/shell/BrackwaterApp.h"
#include "app/shell/LaunchOptions.h"
#include "app/snapshot/Snapshotter.h"

#include <fmt/format.h>

namespace {

/// For a command line that can't be followed, as is the custom.
constexpr int usageStatus = 2;

/// Reads the command line before anything starts: a mistake in it opens no window and takes no lock.
std::expected<LaunchArguments, std::string> checkedArguments(int argc, char** argv) {
    auto arguments = LaunchOptions::read({argv + std::min(argc, 1), argv + argc});
    if (arguments)
        if (auto wrong = Snapshotter::check(*arguments)) return std::unexpected(std::move(*wrong));
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    const auto arguments = checkedArguments(argc, argv);
    if (!arguments) {
        fmt::print(stderr, "{}\n\n{}", arguments.error(), LaunchOptions::usage());
        return usageStatus;
    }
    if (arguments->has("--help") || arguments->has("-h")) {
        fmt::print("{}", LaunchOptions::usage());
        return EXIT_SUCCESS;
    }
    if (arguments->has("--version")) {
        fmt::print("{} {}\n", Desktop::applicationName, SORRELWICK_VERSION);
        return EXIT_SUCCESS;
    }

    auto lock = BrackwaterApp::claim(*arguments);
    if (!lock) return lock.error();

    // Whose files this run works on, made here once and handed down to every engine that needs it.
    BrackwaterApp application(*arguments, std::move(*lock), UserHome::ofThisProcess());
    TaskScope tasks;
    tasks.spawn(Snapshotter::runIfRequested(&application.delegate(), *arguments));
    application.run();
}
