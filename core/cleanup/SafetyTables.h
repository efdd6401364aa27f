#pragma once

#include <string_view>

// The places that are never removed. `ProtectedPlaces` adds those of the operating system.
namespace Safety {

/// Protected themselves, but not what lies inside them.
inline constexpr std::string_view criticalFolders[] = {
    "/", "/Applications", "/Library", "/Users", "/Users/Shared", "/private", "/opt", "/usr/local",
};

/// Likewise, in the home folder; the first is the home folder itself.
inline constexpr std::string_view criticalHomeFolders[] = {
    "",
    "Library",
    "Desktop",
    "Documents",
    "Downloads",
    "Pictures",
    "Movies",
    "Music",
    "Applications",
    "Public",
    "Library/Preferences",
    "Library/Application Support",
    "Library/Caches",
    "Library/Containers",
    "Library/Group Containers",
    "Library/Developer",
    "Library/Logs",
    ".Trash",
};

/// Protected with everything inside.
inline constexpr std::string_view blockedSystemPrefixes[] = {
    "/System",
    "/bin",
    "/sbin",
    "/usr",
    "/private/etc",
    "/private/var/db",
    "/private/var/root",
    "/private/var/vm",
    "/Library/Apple",
    "/Library/Application Support/com.apple.TCC",
    "/Library/Keychains",
    "/Library/Security",
    "/Library/Extensions",
    "/opt/homebrew",
    "/dev",
    "/etc",
    "/var",
    "/cores",
    "/Network",
    "/home",
};

/// Exempt from the system prefixes, with everything inside. In lower case.
inline constexpr std::string_view allowedExceptions[] = {"/usr/local/share/doc"};

/// In lower case.
inline constexpr std::string_view builtInApps[] = {"/applications/safari.app", "/system/applications"};

inline constexpr std::string_view passwordsText = "Keychains hold your passwords.";
inline constexpr std::string_view keysText = "Encryption keys.";

struct ProtectedFolder {
    std::string_view path;
    std::string_view text;
};

/// In the home folder; protected with everything inside.
inline constexpr ProtectedFolder blockedHomeSubpaths[] = {
    {"Library/Keychains", passwordsText},
    {"Library/Mobile Documents", "This is iCloud Drive. Deleting here deletes the file on all your devices — use "
                                 "“Remove Download” in Finder to free space instead."},
    {"Library/CloudStorage", "This folder is synced with a cloud service. Deleting here deletes the file everywhere — "
                             "use “Remove Download” in Finder instead."},
    {"Library/Mail", "Mail's own database. Delete mail and attachments inside the Mail app."},
    {"Library/Messages",
     "Messages' own database. Remove attachments in System Settings → General → Storage → Messages."},
    {"Library/Group Containers/group.com.apple.notes", "Notes' database."},
    {"Library/Application Support/AddressBook", "Your contacts."},
    {"Library/Calendars", "Your calendars."},
    {"Library/Safari", "Safari's bookmarks and history."},
    {".ssh", "SSH keys give access to servers."},
    {".gnupg", keysText},
    {".aws", "Cloud credentials."},
    {".kube", "Cluster credentials."},
    {".config/gcloud", "Cloud credentials."},
    {".azure", "Cloud credentials."},
};

/// Directly in the home folder.
inline constexpr std::string_view cloudSyncFolders[] = {
    "Dropbox", "Google Drive", "OneDrive", "Box", "pCloud Drive", "MEGA",
};

} // namespace Safety
