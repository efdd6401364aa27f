#pragma once

#include <string>
#include <string_view>

// What can be told from the text of a bundle identifier, or of a file named after one.
namespace AppsAnalyzer {

/// Three or more non-empty pieces of letters, numbers, "-" and "_", joined by dots.
bool isBundleIDLike(std::string_view text);

/// Whether the identifier is `base` or continues it after a dot.
bool isOrExtends(std::string_view id, std::string_view base);

/// Whether a lower-case identifier is that of a framework or service that many apps carry.
bool isLibraryNamespace(std::string_view id);

/// The first two pieces: "com.foo" for "com.foo.bar".
std::string vendor(std::string_view id);

/// Without "group." and a team's prefix, in either order: "com.foo" for "group.ABCDE12345.com.foo".
std::string_view withoutPrefixes(std::string_view name);

/// Without ".plist", ".savedState" and ".binarycookies".
std::string_view withoutSuffixes(std::string_view name);

/// A guess at the app's name: "widget agent" for "com.foo.widget.agent.plist".
std::string displayName(std::string_view bundleID);

} // namespace AppsAnalyzer
