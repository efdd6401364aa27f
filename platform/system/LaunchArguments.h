#pragma once

#include <algorithm>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// An argument that a program takes, and what may follow it.
struct LaunchOption {
    enum class Value {
        none,
        required,
        optional, ///< Taken when the next word is no option.
        attached, ///< Written in the same word, after the name: "-style=fusion" for the name "-style=".
    };

    std::string_view name;
    Value value = Value::none;
    /// What the value is, for the message that misses it: "a folder".
    std::string_view valueIs = {};
    /// Whether an empty value is refused, as it is for a path.
    bool isPath = false;
};

/// The arguments the application was started with, without the program's own name.
struct LaunchArguments {
    std::vector<std::string> words;
    /// The words meant for the window toolkit, with their values, in their order.
    std::vector<std::string> toolkitWords;

    bool has(std::string_view flag) const { return std::ranges::find(words, flag) != words.end(); }

    /// The word after the first `flag`, unless that is a flag itself.
    std::optional<std::string> valueAfter(std::string_view flag) const {
        auto word = std::ranges::find(words, flag);
        if (word == words.end() || ++word == words.end() || word->starts_with("--")) return std::nullopt;
        return *word;
    }

    /// Parts the words into the program's own and the toolkit's, which the toolkit also takes with a second dash
    /// ("--platform"). A value never begins with a dash. Otherwise says, in a sentence, what is wrong: an argument
    /// neither takes, a missing value or an empty path.
    static std::expected<LaunchArguments, std::string>
    read(std::vector<std::string> words, std::span<const LaunchOption> own, std::span<const LaunchOption> toolkit);
};
