#include "core/developer/VersionNames.h"

#include "platform/base/Collections.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/Unicode.h"

namespace VersionAnalyzer {
namespace {

constexpr std::size_t partsOfRelease = 3;

std::string_view withoutPrefix(std::string_view text, std::string_view prefix) {
    return Strings::afterPrefix(text, prefix).value_or(text);
}

struct LeadingNumbers {
    std::vector<std::int64_t> numbers;
    std::string_view rest;
};

/// "3.13.0rc2" gives 3, 13, 0 and "rc2". A dot that no digit follows belongs to the rest.
LeadingNumbers leadingNumbers(std::string_view text) {
    LeadingNumbers result{.rest = text};
    while (!text.empty() && Strings::isDigit(text.front())) {
        const std::string_view digits(text.begin(), std::ranges::find_if_not(text, Strings::isDigit));
        result.numbers.push_back(Strings::wholeNumber(digits).value_or(0));
        result.rest = text.substr(digits.size());
        text = withoutPrefix(result.rest, ".");
    }
    return result;
}

Parsed loosely(std::string_view name) {
    return {.version = Version::fromName(name)};
}

/// A dotted number, which is a release when it has `parts` numbers (any count without). After `counterMark` one more
/// may follow: the patch level of "1.9.3-p551", the build of "21.0.5+11".
Parsed numbered(std::string_view text, std::optional<std::size_t> parts,
                std::optional<std::string_view> counterMark = {}) {
    auto [numbers, rest] = leadingNumbers(text);
    if (numbers.empty()) return loosely(text);
    const bool isComplete = !parts || numbers.size() == *parts;
    if (!rest.empty()) {
        const auto counter =
            counterMark ? Strings::wholeNumber(Strings::afterPrefix(rest, *counterMark).value_or("")) : std::nullopt;
        if (!counter) return {.version = {numbers, Version::isPrereleaseSuffix(rest)}};
        numbers.push_back(*counter);
    }
    return {.version = {numbers}, .isRelease = isComplete};
}

Parsed parseRvm(std::string_view name) {
    if (const auto number = Strings::afterPrefix(name, "ruby-")) return numbered(*number, partsOfRelease, "-p");
    const auto pieces = Strings::split(name, '-');
    return {.flavour = pieces.empty() ? "" : Unicode::lowercased(pieces.front()), .version = Version::fromName(name)};
}

Parsed parseVendorFirst(std::string_view name) {
    const auto hyphen =
        std::ranges::adjacent_find(name, [](char a, char b) { return a == '-' && Strings::isDigit(b); });
    const std::string_view vendor(name.begin(), hyphen);
    if (hyphen == name.end() || vendor.empty() || !Strings::isAsciiLetter(vendor.front()) ||
        !std::ranges::all_of(vendor, [](char c) { return Strings::isAsciiAlphanumeric(c) || c == '-'; }))
        return loosely(name);
    Parsed parsed = numbered(name.substr(vendor.size() + 1), std::nullopt, "+");
    parsed.flavour = Strings::asciiLowercased(vendor);
    return parsed;
}

Parsed parseVendorLast(std::string_view name) {
    const auto [numbers, rest] = leadingNumbers(name);
    const std::string_view vendor = Strings::afterPrefix(rest, "-").value_or("");
    if (numbers.empty() || vendor.empty() || !std::ranges::all_of(vendor, Strings::isAsciiAlphanumeric))
        return loosely(name);
    return {.flavour = Strings::asciiLowercased(vendor), .version = {numbers}, .isRelease = true};
}

/// The form in which pins and the names of folders are compared.
std::string normalized(std::string_view text, const Manager& manager) {
    const std::string lower = Unicode::lowercased(Strings::trimmedSpaces(text));
    std::string_view name = withoutChildExtension(lower, manager);
    if (manager.language == Language::ruby) name = withoutPrefix(name, "ruby-");
    if (manager.language == Language::node) name = withoutPrefix(name, "v");
    return std::string(name);
}

} // namespace

std::string_view withoutChildExtension(std::string_view name, const Manager& manager) {
    const bool hasIt =
        manager.childExtension && Strings::equalIgnoringAsciiCase(Path::extension(name), *manager.childExtension);
    return hasIt ? Path::withoutExtension(name) : name;
}

Parsed parse(std::string_view folderName, const Manager& manager) {
    const std::string_view name = withoutChildExtension(folderName, manager);
    switch (manager.style) {
    case NameStyle::node: return numbered(withoutPrefix(name, "v"), partsOfRelease);
    case NameStyle::plain: return numbered(name, partsOfRelease);
    case NameStyle::rvm: return parseRvm(name);
    case NameStyle::vendorFirst: return parseVendorFirst(name);
    case NameStyle::vendorLast: return parseVendorLast(name);
    case NameStyle::loose: break;
    }
    return loosely(name);
}

std::vector<std::size_t> resolve(std::string_view text, std::span<const Entry> entries, const Manager& manager) {
    const std::string wanted = normalized(text, manager);
    if (wanted.empty()) return {};

    std::vector<std::size_t> exact, byPrefix;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string name = normalized(entries[i].name, manager);
        const auto rest = Strings::afterPrefix(name, wanted);
        if (rest && rest->empty()) exact.push_back(i);
        if (rest && rest->find_first_of(".-") == 0) byPrefix.push_back(i);
    }
    if (!exact.empty() || byPrefix.empty()) return exact;
    if (!std::ranges::all_of(byPrefix, [&](std::size_t i) { return entries[i].parsed.isRelease; })) return byPrefix;

    const auto versionAt = [&](std::size_t i) -> const Version& { return entries[i].parsed.version; };
    const Version& newest = versionAt(*std::ranges::max_element(byPrefix, std::less(), versionAt));
    return filtered(byPrefix, [&](std::size_t i) { return versionAt(i) >= newest; });
}

} // namespace VersionAnalyzer
