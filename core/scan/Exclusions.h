#pragma once

#include "core/scan/FolderSource.h"
#include "platform/system/Files.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

/// The folders a scan must skip: by name, whatever the letter case, and by identity, whatever the path that leads to
/// them. Read-only once built.
class Exclusions {
public:
    using Names = std::set<std::string>;

    Exclusions(const std::set<std::string>& paths, const std::string& scanRoot, const std::string& home,
               const FolderSource& source);

    /// The lower-case names excluded directly inside a folder; null when there are none.
    const Names* namesIn(std::string_view folder) const;
    /// Whether any folder has names excluded in it.
    bool hasNames() const { return !namesByFolder_.empty(); }
    bool contains(const FileIdentity& folder) const { return identities_.contains(folder); }

    /// Whether the disk may be asked about an excluded path without a privacy prompt or waking another disk.
    /// Both paths are in lower case.
    static bool mayLookUp(std::string_view path, std::string_view scanRoot, const std::string& home);

private:
    void add(std::string_view lowerPath);
    void addIdentities(const std::map<std::string, Names>& namesByRealFolder, const FolderSource& source);

    std::map<std::string, Names> namesByFolder_;
    /// The longest of those folders in bytes. Lower case takes at most a third of a character's bytes away, so a path
    /// three times as long matches none of them, and a deep walk need not lower the case of its long paths.
    std::size_t longestFolder_ = 0;
    std::set<FileIdentity> identities_;
};
