#pragma once

#include "core/analysis/FileKind.h"
#include "core/cleanup/Safety.h"
#include "core/findings/Finding.h"
#include "core/scan/FileTree.h"

/// The user's filter on the list of large files.
struct LargeFileQuery {
    enum class Scope {
        home,       ///< The home folder, without application data.
        everywhere, ///< The whole scanned tree.
    };
    static constexpr std::array allScopes{Scope::home, Scope::everywhere};

    std::int64_t minimumBytes = 100'000'000;
    int unchangedForDays = 0; ///< 0 or less: any age.
    FileKind kind = FileKind::all;
    Scope scope = Scope::home;
    std::size_t limit = 500;

    bool operator==(const LargeFileQuery&) const = default;
};

/// "Your files" or "Whole disk": the scope's label and identity.
std::string_view title(LargeFileQuery::Scope scope);
/// The scope with exactly this label; none for any other text.
std::optional<LargeFileQuery::Scope> scopeFromText(std::string_view title);

/// One large file or package.
struct LargeItem {
    NodeId node = 0;
    std::string name;
    std::string path;
    std::int64_t bytes = 0;
    std::optional<Date> modified;
    FileKind kind = FileKind::other;
    bool isPackage = false;
    SafetyVerdict verdict;
    /// The file's other hard links in the tree: while one stays, removing this name frees nothing.
    std::size_t otherNames = 0;

    /// The item as something to review; it can be ticked unless the safety rules refuse it.
    Finding finding() const;

    bool operator==(const LargeItem&) const = default;
};

namespace LargeFiles {

/// The largest files and packages that match, largest first. Apps, links and hard-link duplicates are left out.
/// With `accepts`, only the matches that pass it count towards the limit.
std::vector<LargeItem> find(const FileTree& tree, const LargeFileQuery& query, Date now, const std::string& home,
                            const std::function<bool(NodeId)>& accepts = {});

} // namespace LargeFiles
