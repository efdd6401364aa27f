#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

/// The files of a Maven repository: how they are named, and what the records and checksums beside them say.
namespace MavenRepository {

using Names = std::set<std::string, std::less<>>;

inline constexpr std::string_view downloadRecordName = "_remote.repositories";

/// Whether Maven keeps this file for itself, as opposed to a library.
bool isBookkeeping(std::string_view fileName);

/// The whole text of a record or checksum file in the home folder `home`; none when it is longer than `limit` or
/// reached through a link.
std::optional<std::string> readText(const std::string& path, std::size_t limit, const std::string& home);

/// The files that a download record lists, by how they got there.
struct Recorded {
    Names downloaded;
    Names installed;
};
Recorded recorded(std::string_view text);

/// The versions that the files of a version folder may be named after: the folder's own, and for a snapshot every
/// timestamped one that was downloaded.
std::vector<std::string> versions(std::string_view folder, std::string_view artifact, const Names& downloaded);

/// Whether the file is the "-SNAPSHOT" copy that Maven makes of a downloaded timestamped snapshot.
bool isSnapshotCopy(std::string_view fileName, std::string_view version, std::string_view artifact,
                    const Names& downloaded);

/// Whether the file is named as Maven names the artifact's own: artifact-version[-classifier].extension.
bool isOwnName(std::string_view fileName, std::string_view artifact, const std::vector<std::string>& versions);

/// The lower-case checksum that the text of a checksum file of this kind (".sha1") gives for `fileName`.
std::optional<std::string> writtenHash(std::string_view text, std::string_view kind, std::string_view fileName);

enum class Checksum { match, mismatch, noChecksum, unchecked };

/// Compares a library with the strongest checksum among the `files` of its folder, and takes its size off `budget`.
/// A library larger than the budget stays unchecked.
Checksum checksum(const std::string& path, const Names& files, const std::string& home, std::int64_t& budget,
                  std::stop_token stop = {});

} // namespace MavenRepository
