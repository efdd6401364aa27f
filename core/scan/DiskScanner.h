#pragma once

#include "core/scan/FileTree.h"
#include "core/scan/FolderSource.h"
#include "core/scan/ScanProgress.h"
#include "core/scan/ScanTarget.h"

#include <expected>
#include <functional>
#include <memory>
#include <set>
#include <stop_token>
#include <string>

struct ScanOptions {
    std::set<std::string> excludedPaths;
    int workerCount = defaultWorkerCount();
    int deepest = 4000; ///< Folders at this depth are read; their subfolders are not entered.
    /// Folders kept open at most for their subfolders; 0 for a small part of the limit on open files.
    std::size_t openFolderBudget = 0;
    /// Entries of a folder gathered before they join the tree; a larger folder joins it in pieces of this many.
    std::size_t listingPiece = 16'384;

    /// Half the processors, at least 4 and at most 8.
    static int defaultWorkerCount();
};

struct ScanError {
    enum class Kind { cannotRead, cancelled };

    Kind kind = Kind::cancelled;
    std::string path; ///< For `cannotRead`, as is the error number `code`.
    int code = 0;

    bool isCancelled() const { return kind == Kind::cancelled; }
    std::string errorDescription() const;

    bool operator==(const ScanError&) const = default;
};

/// One scan of one target. It follows no link, enters no other disk, and records what it cannot read as flags.
class DiskScanner {
public:
    using Progress = std::function<void(const ScanProgress&)>;
    using Outcome = std::expected<std::shared_ptr<const FileTree>, ScanError>;

    /// `home` is the home folder of the user the scan is for.
    DiskScanner(ScanTarget target, std::string home, ScanOptions options = {},
                FolderSource source = FolderSource::disk());

    const ScanTarget& target() const { return target_; }

    /// Blocks until the scan is over. Calls `progress` on the calling thread every 100 ms and once at the end.
    /// Fails only when it is cancelled, through `cancel` or `stop`, or when the root yields nothing.
    Outcome run(const Progress& progress = {}, std::stop_token stop = {});

    /// May be called from any thread at any time. A cancelled scanner fails every run.
    void cancel() { cancellation_.request_stop(); }
    bool isCancelled() const { return cancellation_.stop_requested(); }

private:
    ScanTarget target_;
    std::string home_;
    ScanOptions options_;
    FolderSource source_;
    std::stop_source cancellation_;
};
