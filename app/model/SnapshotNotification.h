#pragma once

#include <functional>
#include <string>

/// What the screenshot run asks of views whose state the model doesn't hold. For the main thread.
enum class SnapshotNotification {
    snapshotExpandAll,    ///< A findings screen opens all its groups.
    snapshotReviewSearch, ///< Review Cleanup shows all suggestions, filtered by the text.
    snapshotMemoryRange,  ///< The memory chart shows the range that the text names.
    snapshotOpenSettings, ///< The settings window opens.
    snapshotUninstall,    ///< Apps & Leftovers opens the uninstall sheet.
};

/// Answers one notification for as long as it lives.
class SnapshotObserver {
public:
    using Handler = std::function<void(const std::string& text)>;

    SnapshotObserver(SnapshotNotification notification, Handler handler);
    SnapshotObserver(const SnapshotObserver&) = delete;
    SnapshotObserver& operator=(const SnapshotObserver&) = delete;
    ~SnapshotObserver();

    /// Calls the observers that exist now.
    static void post(SnapshotNotification notification, const std::string& text = {});

private:
    SnapshotNotification notification_;
    Handler handler_;
};
