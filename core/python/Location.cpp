#include "core/python/Location.h"

#include "core/python/ValueScanners.h"
#include "core/scan/PlaceGate.h"
#include "core/text/Format.h"
#include "platform/base/Strings.h"

namespace PythonRecords {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view schemeEnd = "://";
constexpr std::string_view versionControlPrefixes[] = {"git+", "hg+", "svn+", "bzr+"};

std::string_view withoutFragment(std::string_view url) {
    return url.substr(0, url.find('#'));
}

/// The path in what follows "file:".
std::string pathOfFileUrl(std::string_view rest) {
    constexpr std::string_view host = "localhost";
    if (rest.starts_with("//")) rest.remove_prefix(2);
    if (Strings::startsWithIgnoringAsciiCase(rest, "localhost/")) rest.remove_prefix(host.size());
    rest = withoutFragment(rest);
    return Strings::percentDecoded(rest).value_or(std::string(rest));
}

std::string canonicalUrl(std::string_view url) {
    for (const auto prefix : versionControlPrefixes) {
        if (Strings::startsWithIgnoringAsciiCase(url, prefix)) url.remove_prefix(prefix.size());
    }
    url = withoutFragment(url);
    if (const auto scheme = url.find(schemeEnd); scheme != npos) {
        const auto path = url.find('/', scheme + schemeEnd.size());
        const auto revision = url.rfind('@');
        if (revision != npos && revision > path) url = url.substr(0, revision);
    }
    return std::string(Strings::trimmedEnd(url, "/"));
}

} // namespace

std::string location(std::string_view place, const std::string& folder) {
    constexpr std::string_view fileScheme = "file:";
    place = Strings::trimmed(place);
    const std::string text = Strings::startsWithIgnoringAsciiCase(place, fileScheme)
                                 ? pathOfFileUrl(place.substr(fileScheme.size()))
                                 : std::string(place);
    if (text.contains(schemeEnd)) return canonicalUrl(text);
    return PlaceGate::normalize(text.starts_with('/') ? text : folder + "/" + text);
}

std::optional<std::string> locationField(std::initializer_list<std::string_view> keys, std::string_view table,
                                         const std::string& folder) {
    for (const auto key : keys) {
        if (const auto place = field(key, table)) return location(*place, folder);
    }
    return std::nullopt;
}

std::string shownPlace(const std::string& place) {
    const auto scheme = place.find(schemeEnd);
    if (scheme == npos) return Format::path(place);
    const auto authority = scheme + schemeEnd.size();
    const auto userEnd = place.rfind('@', place.find('/', authority));
    if (userEnd == npos || userEnd < authority) return place;
    return place.substr(0, authority) + place.substr(userEnd + 1);
}

} // namespace PythonRecords
