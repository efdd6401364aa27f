#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The arguments the application was started with, without the program's own name.
struct LaunchArguments {
    std::vector<std::string> words;

    bool has(std::string_view flag) const { return std::ranges::find(words, flag) != words.end(); }

    /// The word after the first `flag`, unless that is a flag itself.
    std::optional<std::string> valueAfter(std::string_view flag) const {
        auto word = std::ranges::find(words, flag);
        if (word == words.end() || ++word == words.end() || word->starts_with("--")) return std::nullopt;
        return *word;
    }
};
