#include "platform/system/LaunchArguments.h"

namespace {

using Value = LaunchOption::Value;

std::string quoted(std::string_view word) {
    return "“" + std::string(word) + "”";
}

const LaunchOption* ownOption(std::span<const LaunchOption> own, std::string_view word) {
    const auto option = std::ranges::find(own, word, &LaunchOption::name);
    return option == own.end() ? nullptr : &*option;
}

const LaunchOption* toolkitOption(std::span<const LaunchOption> toolkit, std::string_view word) {
    if (word.starts_with("--")) word.remove_prefix(1);
    const auto option = std::ranges::find_if(toolkit, [&](const LaunchOption& option) {
        return option.value == Value::attached ? word.starts_with(option.name) : word == option.name;
    });
    return option == toolkit.end() ? nullptr : &*option;
}

} // namespace

std::expected<LaunchArguments, std::string> LaunchArguments::read(std::vector<std::string> words,
                                                                  std::span<const LaunchOption> own,
                                                                  std::span<const LaunchOption> toolkit) {
    LaunchArguments arguments;
    for (std::size_t at = 0; at < words.size(); ++at) {
        const std::string& word = words[at];
        const std::string* next = at + 1 < words.size() ? &words[at + 1] : nullptr;
        if (const LaunchOption* option = ownOption(own, word)) {
            arguments.words.push_back(word);
            if (option->value == Value::none) continue;
            if (!next || next->starts_with("-")) {
                if (option->value == Value::optional) continue;
                return std::unexpected(quoted(word) + " needs " + std::string(option->valueIs) + " after it.");
            }
            if (option->isPath && next->empty())
                return std::unexpected("The path after " + quoted(word) + " is empty.");
            arguments.words.push_back(*next);
            ++at;
        } else if (const LaunchOption* option = toolkitOption(toolkit, word)) {
            arguments.toolkitWords.push_back(word);
            if (option->value != Value::required) continue;
            if (!next) return std::unexpected(quoted(word) + " needs " + std::string(option->valueIs) + " after it.");
            arguments.toolkitWords.push_back(*next);
            ++at;
        } else {
            return std::unexpected("There is no argument " + quoted(word) + ".");
        }
    }
    return arguments;
}
