#pragma once

#include "core/analysis/AppsReport.h"
#include "core/cleanup/OpenFiles.h"
#include "core/cleanup/SafetyVerdict.h"
#include "platform/system/RunningApps.h"

class AppModel;

/// What uninstalling an app would do at this moment, and what stands in its way.
struct UninstallPlan {
    /// The app bundle, or a piece of its data.
    struct Entry {
        Finding finding;
        Finding shown; ///< The finding enriched.
        bool isTicked = false;
        SafetyVerdict contents; ///< On the first of its paths that holds something to warn of.
        std::string inUseNote;  ///< Empty unless it is ticked and programs other than the open apps hold it.

        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> entries;
    std::vector<RunningApplication> openApps; ///< They must quit first.
    std::string backgroundNote;               ///< Empty unless programs run from inside the app.

    /// The ids that start unticked: data that other apps may use too.
    static StringSet sharedData(const InstalledApp& app);

    /// Looks at the running programs, and is observed like the model's own answers.
    static UninstallPlan make(AppModel& model, const InstalledApp& app, const StringSet& excluded);
    /// The same for given running apps and programs.
    static UninstallPlan make(AppModel& model, const InstalledApp& app, const StringSet& excluded,
                              std::vector<RunningApplication> openApps, const OpenFiles::ProgramsByPath& programs);

    /// The ticked findings, with those that can't be removed: a cleanup reports them as left in place.
    std::vector<Finding> ticked() const;
    /// The ticked findings that can be removed.
    std::vector<Finding> chosen() const;
};
