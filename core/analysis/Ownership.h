#pragma once

#include "core/analysis/AppsReport.h"
#include "core/scan/FileTree.h"
#include "platform/base/Collections.h"

#include <optional>
#include <span>

/// Tells for any path which apps use it, which finding covers it, and which manual finding lies inside it.
/// Built once per scan result, and then asked by one thread.
class Ownership {
public:
    /// Its identifiers and findings live as long as the index.
    struct Owner {
        std::span<const std::string> bundleIDs; ///< Without repeats, nearest first.
        const Finding* finding = nullptr;       ///< The one that lists the path, or else its nearest listed ancestor.
        const Finding* manualInside = nullptr;  ///< A manual finding somewhere below the path.
    };

    /// An index that knows nothing.
    Ownership() = default;

    /// `tree` may be null, and is not kept. The findings are kept, so a list that the caller made is best moved in.
    Ownership(std::vector<Finding> findings, const std::vector<InstalledApp>& apps, const std::vector<KnownApp>& known,
              const FileTree* tree, std::string home);
    /// The same, but it keeps neither the findings nor the apps' data, which must outlive it; so it copies none.
    static Ownership borrowing(std::vector<const Finding*> findings, const std::vector<InstalledApp>& apps,
                               const std::vector<KnownApp>& known, const FileTree* tree, std::string home);

    /// Remembered, since every change to a selection asks for all of its paths: after the first time, it costs one
    /// look-up and copies nothing.
    Owner owner(const std::string& path) const;
    /// The owner's `bundleIDs` alone.
    const std::vector<std::string>& bundleIDs(const std::string& path) const;

    /// The apps that a file or folder name stands for: by bundle identifier, or else by app name.
    std::vector<std::string> ids(std::string_view name) const;

    /// The name in lower case, without ".plist", ".savedstate" or ".binarycookies".
    static std::string idName(std::string_view name);

    /// Whether the command's first word is a command-line tool that is installed here, in `home` or the system's
    /// folders.
    static bool toolInstalled(const std::optional<std::string>& command, const std::string& home);

private:
    using IDs = std::vector<std::string>;

    /// Once the findings are in place: those given, then the apps' data.
    void build(const std::vector<InstalledApp>& apps, const std::vector<KnownApp>& known, const FileTree* tree);
    std::size_t findingCount() const { return borrowed_.empty() ? kept_.size() : borrowed_.size(); }
    const Finding& findingAt(std::size_t position) const {
        return borrowed_.empty() ? kept_[position] : *borrowed_[position];
    }
    void addApp(const KnownApp& app);
    void addFinding(std::size_t position, bool isSample);
    void addLibraryEntries(const FileTree& tree);
    void addHolder(const std::string& path, const IDs& ids);
    bool isOrphaned(const Finding& finding, bool isSample) const;
    IDs idsOfAppNamed(std::string_view name) const;
    IDs idsByLibraryName(const std::string& path) const;

    /// What `owner` answers, with positions of findings, so that a copy or a move of the index keeps it true.
    struct Answer {
        IDs bundleIDs;
        std::optional<std::size_t> finding;
        std::optional<std::size_t> manualInside;
    };
    const Answer& answer(const std::string& path) const;

    std::string home_;
    StringMap<std::string> appBundles_;   ///< Bundle path to identifier.
    StringMap<std::string> installedIDs_; ///< Identifier in lower case to identifier as written.
    StringMap<IDs> appNames_;             ///< App name in lower case to identifiers.
    std::vector<Finding> kept_;           ///< Its findings, unless it borrows them.
    std::vector<const Finding*> borrowed_;
    StringMap<std::size_t> findings_;     ///< Path to the first finding that lists it.
    StringMap<IDs> findingIDs_;           ///< Path to the identifiers of all findings that list it, sorted.
    StringMap<IDs> inside_;               ///< Folder to the identifiers of everything below it, sorted.
    StringMap<std::size_t> manualInside_; ///< Folder to the first manual finding below it.
    mutable StringMap<Answer> answered_;  ///< Path to what `owner` answers for it.
};
