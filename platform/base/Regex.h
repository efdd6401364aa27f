#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A regular expression in ICU's syntax, matched against UTF-8 text. It may be shared between threads.
/// A pattern that does not compile matches nothing, and a search that runs away gives up as if nothing were found.
class Regex {
public:
    struct Match {
        std::size_t offset = 0;
        /// The whole match, then each capture, as views into the text; none for a capture that took no part.
        std::vector<std::optional<std::string_view>> groups;

        std::string_view text() const { return (*this)[0]; }
        /// A group's text, empty when it took no part.
        std::string_view operator[](std::size_t group) const { return groups[group].value_or(std::string_view()); }
    };

    /// Options are written in the pattern: "(?i)", "(?m)", "(?s)".
    explicit Regex(std::string_view pattern);

    /// A pattern that matches exactly this text.
    static std::string escaped(std::string_view text);

    bool isValid() const { return pattern_ != nullptr; }
    bool isFoundIn(std::string_view text) const { return find(text).has_value(); }
    std::optional<Match> find(std::string_view text) const;
    std::vector<Match> findAll(std::string_view text) const;
    /// The match that spans the whole text, if there is one.
    std::optional<Match> matchWhole(std::string_view text) const;
    /// The text with every match replaced by `replacement`, taken literally.
    std::string replaced(std::string_view text, std::string_view replacement) const;

private:
    struct Pattern;
    class Search;
    std::shared_ptr<const Pattern> pattern_;
};
