#include "platform/base/Regex.h"

#include "platform/base/Strings.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

struct Regex::Pattern {
    std::unique_ptr<icu::RegexPattern> compiled;
};

/// One pass of a pattern over a text. Offsets are those of the UTF-8 bytes.
class Regex::Search {
public:
    Search(const Pattern* pattern, std::string_view text)
        : text_(text), bytes_(utext_openUTF8(nullptr, text.data(), std::ssize(text), &status_)) {
        if (pattern) matcher_.reset(pattern->compiled->matcher(status_));
        if (!matcher_) return;
        matcher_->reset(bytes_.getAlias());
        matcher_->setTimeLimit(timeLimit, status_);
        matcher_->setStackLimit(backtrackingBytes, status_);
    }

    std::optional<Match> next() { return matcher_ && matcher_->find(status_) ? current() : std::nullopt; }
    std::optional<Match> whole() { return matcher_ && matcher_->matches(status_) ? current() : std::nullopt; }

private:
    /// In ICU's units of ten thousand steps: ample for megabytes of text, and a second or two of backtracking.
    static constexpr std::int32_t timeLimit = 10'000;
    static constexpr std::int32_t backtrackingBytes = 128 << 20;

    std::optional<Match> current() {
        Match match{.offset = static_cast<std::size_t>(matcher_->start64(status_))};
        for (std::int32_t group = 0; group <= matcher_->groupCount(); ++group) {
            const std::int64_t start = matcher_->start64(group, status_);
            match.groups.emplace_back();
            if (start >= 0) match.groups.back() = text_.substr(start, matcher_->end64(group, status_) - start);
        }
        return match;
    }

    std::string_view text_;
    UErrorCode status_ = U_ZERO_ERROR;
    icu::LocalUTextPointer bytes_;
    std::unique_ptr<icu::RegexMatcher> matcher_;
};

Regex::Regex(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    const auto source = icu::UnicodeString::fromUTF8({pattern.data(), static_cast<std::int32_t>(pattern.size())});
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(source, 0, status));
    if (U_SUCCESS(status)) pattern_ = std::make_shared<Pattern>(std::move(compiled));
}

std::string Regex::escaped(std::string_view text) {
    std::string pattern;
    for (const char c : text) {
        if (c > ' ' && c < 0x7F && !Strings::isAsciiAlphanumeric(c)) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::optional<Regex::Match> Regex::find(std::string_view text) const {
    return Search(pattern_.get(), text).next();
}

std::optional<Regex::Match> Regex::matchWhole(std::string_view text) const {
    return Search(pattern_.get(), text).whole();
}

std::vector<Regex::Match> Regex::findAll(std::string_view text) const {
    std::vector<Match> matches;
    Search search(pattern_.get(), text);
    while (auto match = search.next())
        matches.push_back(std::move(*match));
    return matches;
}

std::string Regex::replaced(std::string_view text, std::string_view replacement) const {
    std::string result;
    std::size_t copied = 0;
    for (const Match& match : findAll(text)) {
        result.append(text.substr(copied, match.offset - copied)).append(replacement);
        copied = match.offset + match.text().size();
    }
    return result.append(text.substr(copied));
}
