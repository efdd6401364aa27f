#pragma once

#include "app/model/AppHost.h"
#include "app/model/AppUse.h"
#include "app/model/CheckState.h"
#include "app/model/ScanResult.h"
#include "app/model/Screen.h"
#include "app/monitor/MemoryMonitor.h"
#include "app/monitor/MonitorOwner.h"
#include "core/cleanup/Cleaner.h"
#include "core/cleanup/CleanupSelection.h"
#include "core/cleanup/HistoryStore.h"
#include "core/cleanup/OpenFiles.h"
#include "core/scan/Permissions.h"
#include "core/scan/Place.h"
#include "core/scan/ScanProgress.h"
#include "platform/base/Observed.h"
#include "platform/base/Task.h"
#include "platform/system/FolderWatch.h"
#include "platform/system/MountWatch.h"

#include <set>

class Workspace;

template <class Element>
using SharedList = std::shared_ptr<const std::vector<Element>>;

template <class Element>
SharedList<Element> sharedList(std::vector<Element> elements) {
    return std::make_shared<const std::vector<Element>>(std::move(elements));
}

/// A finding offered on the Review Cleanup screen, with the title of the screen it belongs to. It shares the finding
/// with the report that holds it, so that offering thousands copies none.
struct Suggestion {
    Suggestion(std::shared_ptr<const Finding> shared, std::string source)
        : finding(std::move(shared)), source(std::move(source)) {}
    /// Owns a finding that no report holds.
    Suggestion(Finding own, std::string source)
        : Suggestion(std::make_shared<const Finding>(std::move(own)), std::move(source)) {}

    std::shared_ptr<const Finding> finding; ///< Never null.
    std::string source;

    bool operator==(const Suggestion& other) const { return *finding == *other.finding && source == other.source; }
};

/// How far a move to the Trash, a put-back or a deletion has come.
struct CleaningProgress {
    std::int64_t done = 0;
    std::int64_t total = 0;
    std::string current;
    std::string title;

    bool operator==(const CleaningProgress&) const = default;
};

/// What the model works with. All of it must outlive the model.
struct ModelServices {
    MonitorServices monitor; ///< Its scheduler, preferences and launch arguments are the model's too.
    Workspace& workspace;
    AppHost& host;
    /// Whose files the model works on: the History, the cleanups, the put-backs and deletions are this home's.
    const UserHome& home;
    /// Called off the main thread, and may block until the user has answered a prompt.
    std::function<PlaceAccess(Place, const std::string& home)> placeProber = PlaceAccessRequest::request;
    std::function<bool()> fullDiskAccessCheck = Permissions::hasFullDiskAccess;
};

/// The one model of the application, which every screen reads and calls, on the main thread. All that a member
/// function answers is observed just as the `Observed` members are, so a binding may simply call it.
/// Destroying the model waits for nothing but the writing of the two histories.
class AppModel : private MonitorOwner {
    ModelServices services_;
    const UserHome home_;

public:
    enum class Phase { welcome, scanning, ready };

    /// The privacy place that the system is asking about: number `index`, from 0, of `total`.
    struct AccessRequest {
        Place place;
        int index = 0;
        int total = 0;

        bool operator==(const AccessRequest&) const = default;
    };

    /// What an action would have done, had test mode been off.
    struct TestLogEntry {
        Uuid id;
        Date date = 0;
        std::string action;
        std::string detail;
        std::optional<std::string> problem; ///< Why it would have failed.

        bool operator==(const TestLogEntry&) const = default;
    };

    /// The verdicts on what some items contain.
    struct ContentsSummary {
        bool pending = false; ///< Some are still being worked out.
        std::vector<std::string> blocked;
        std::int64_t blockedBytes = 0;
        std::vector<CleanupItem> warned;

        bool operator==(const ContentsSummary&) const = default;
    };

    struct Restorable {
        std::int64_t count = 0;
        std::int64_t bytes = 0;

        bool operator==(const Restorable&) const = default;
    };

    using SessionDone = std::function<void(const CleanupSession&)>;

    /// The folder of the History. Whoever makes a model holds the `InstanceLock` of this folder first.
    static std::string historyFolder(const LaunchArguments& arguments);

    /// Loads the History, completing a cleanup that was cut short, and starts the memory monitor.
    explicit AppModel(ModelServices services);
    ~AppModel() override;

    Scheduler& scheduler() const { return services_.monitor.scheduler; }
    Workspace& workspace() const { return services_.workspace; }

    // State that views read and write

    Observed<Screen> screen = Screen::overview;
    Observed<std::optional<std::string>> errorMessage;        ///< Shown in an alert.
    Observed<std::optional<CleanupSession>> finishedSession;  ///< Shown in the result sheet.
    Observed<std::optional<std::string>> historyNotice;       ///< What went wrong with the History before this start.
    Observed<std::optional<LargeFileQuery>> largeFilesPreset; ///< From the Overview to Large & Old Files.
    Observed<std::set<NodeId>> exploreSelection;
    Observed<std::optional<std::string>> quickLookURL; ///< The path of the file being previewed.
    Observed<std::vector<TestLogEntry>> testLog;       ///< Newest first, at most 500.

    // State that views only read

    Observed<Phase> phase = Phase::welcome;
    Observed<std::vector<VolumeInfo>> volumes;
    Observed<ScanTarget> target; ///< The one last scanned; sample data leaves it alone.
    Observed<bool> hasFullDiskAccess;
    Observed<ScanProgress> progress;
    /// Null without a scan. It is replaced by each cleanup and analysis, and never changed in place.
    Observed<std::shared_ptr<const ScanResult>> result;
    Observed<std::optional<ScanTarget>> scanningTarget;
    Observed<bool> loadingSample;
    Observed<bool> scanReleased; ///< The result was let go while the window was closed.
    Observed<bool> needsRescan;  ///< Something was put back, which the tree doesn't show.
    Observed<CleanupSelection> selection;
    Observed<std::vector<CleanupSession>> history; ///< Newest first.
    /// Where an item that the History has in the Trash is when another program took it out.
    enum class Whereabouts {
        putBack,          ///< The item itself is at the place it came from again.
        putBackElsewhere, ///< The item is where its path as chosen leads now, through a link that points elsewhere.
        goneFromTrash,    ///< It is neither in the Trash nor found back.
    };
    /// The records in the Trash whose item isn't there any more, read whenever a Trash folder changes.
    Observed<std::map<Uuid, Whereabouts>> whereabouts;
    Observed<std::optional<HistoryProblem>> historySaveProblem;
    Observed<std::optional<CleaningProgress>> cleaning; ///< While it is set, no other run starts.
    Observed<std::map<Place, PlaceAccess>> placeAccess;
    Observed<std::optional<AccessRequest>> accessRequest;
    Observed<NodeId> exploreNode = FileTree::root;
    Observed<std::vector<NodeId>> exploreBack; ///< The most recent last, in both.
    Observed<std::vector<NodeId>> exploreForward;
    Observed<OpenFiles::ProgramsByPath> programsUsingSelection;
    Observed<int> programsChanged; ///< Rises when an app has quit, and answers about programs may be out of date.

    MemoryMonitor memory;

    // The application (AppModel.cpp)

    void refreshVolumes();
    /// Opens the Memory screen, which needs no scan.
    void showMemory();
    /// Whether the result is the sample data, which has no real files behind it.
    bool isSample() const;
    /// Waits until the History is written.
    void flushHistory();
    /// Set by the application to put off quitting while `cleaning` is set; the host is told when the run has ended.
    bool terminateWhenIdle = false;

    // Test mode and settings (Settings.cpp). Each setter stores its value and carries out what the change implies.

    const bool forcedTestMode;
    const bool isSelfTest;
    bool testMode() const { return forcedTestMode || storedTestMode_(); }
    void setTestMode(bool isOn);
    void logTest(std::string action, std::string detail, std::optional<std::string> problem) override;

    AppearanceChoice appearance() const { return appearance_(); }
    void setAppearance(AppearanceChoice choice);
    DockMemoryDisplay dockDisplay() const { return dockDisplay_(); }
    void setDockDisplay(DockMemoryDisplay display);
    /// Whether it goes on from the menu bar once the window is closed: never where there is no place for the item.
    bool keepInMenuBar() const { return keepInMenuBar_() && canShowStatusItem(); }
    bool canShowStatusItem() const;
    void setKeepInMenuBar(bool keep);
    int inactiveDays() const { return inactiveDays_(); }
    void setInactiveDays(int days);
    bool preselectRecommended() const { return preselectRecommended_(); }
    void setPreselectRecommended(bool preselect);
    const std::vector<std::string>& excludedPaths() const { return excludedPaths_(); }
    void setExcludedPaths(std::vector<std::string> paths);
    const std::set<Place>& enabledPlaces() const { return enabledPlaces_(); }
    void setPlace(Place place, bool enabled);

    /// Keeps the way to open the main window and bring it forward, and shows the menu-bar item if it is on.
    void connectMenuBar(Job openWindow);
    Job openMainWindow;

    // Privacy places (PlaceProbe.cpp)

    void refreshPlaces();
    /// A place whose answer the user went to change in the system's settings; `refreshPlaces` probes it again.
    std::optional<Place> placeToRecheck;
    /// The folders that a scan of the target leaves out: the user's own choice, and the places that are closed.
    std::set<std::string> exclusions(const ScanTarget& target) const;
    /// The way into every scan of a real disk: lets the system ask its privacy questions first.
    void prepareAndScan(ScanTarget target, bool thenScan = true);

    // Scanning and analysing (Scanning.cpp)

    std::vector<ScanTarget> scanTargets() const;
    void cancelScan();
    void loadDemo();
    /// Takes an analysed scan as the current one, and ends any scan that is running.
    void finishScan(ScanResult scanned);
    /// Analyses the current tree again in the background, with what cleanups have removed since marked on a copy.
    /// The window shows the current result until it takes the new one whole.
    void reanalyze(bool reselectProjects);

    // The selection (Selection.cpp)

    /// `source` is the title of the screen the user acted on.
    void setSelected(const std::vector<Finding>& findings, bool selected, const std::string& source);
    /// The same for findings that stay where they are, such as those of the result.
    void setSelected(std::span<const Finding* const> findings, bool selected, const std::string& source);
    /// The same for the findings of suggestions, such as those that the Review Cleanup screen shows.
    void setSelected(std::span<const Suggestion* const> suggestions, bool selected, const std::string& source);
    void deselect(const std::string& id);
    void deselectAll(const std::function<bool(const CleanupItem&)>& where);
    void clearSelection();
    CheckState checkState(const Finding& finding) const;
    /// The finding as a cleanup treats it: with the apps that own it, and manual when it is or holds something manual.
    Finding enriched(Finding finding) const;
    /// The same, but none where that is the finding as it is.
    std::optional<Finding> enrichment(const Finding& finding) const;
    /// Whether the finding as `enriched` makes it allows selection; it copies nothing.
    bool allowsSelection(const Finding& finding) const;
    /// None for sample data, and for a path that the scan doesn't hold.
    std::optional<std::int64_t> scannedSize(const std::string& path) const;
    /// Of the items' sizes, what hard links outside them keep on the disk.
    std::int64_t keptByOtherNames(const SharedItems& items) const;
    /// These three are worked out once per change.
    const std::vector<Suggestion>& suggestions() const { return *suggestions_(); }
    /// The chosen items as they will really be cleaned, with nested choices folded.
    const SharedItems& selectionState() const { return *selectionState_(); }
    /// What removing the chosen items frees: data that names outside them keep counts nothing.
    std::int64_t selectedBytes() const { return selectedBytes_(); }
    /// The part of the chosen items' sizes that names outside them keep.
    std::int64_t keptByOtherNames() const { return keptByOtherNames_(); }
    /// The two lists for those who keep them: a change replaces a list, and never alters it.
    SharedList<Suggestion> sharedSuggestions() const { return suggestions_(); }
    std::shared_ptr<const SharedItems> sharedSelectionState() const { return selectionState_(); }

    // Programs in use (ProgramsInUse.cpp). Answers may be five seconds old, and are empty for sample data.

    std::vector<RunningApplication> runningAppsForSelection();
    std::vector<RunningApplication> runningApps(const SharedItems& items);
    /// Fills `programsUsingSelection` in the background; without `again`, only if the selection has changed.
    void checkProgramsUsingSelection(bool again);
    /// Each program once, by name. These two look at every process while the caller waits.
    std::vector<OpenFiles::Program> programsUsing(const std::vector<std::string>& paths);
    OpenFiles::ProgramsByPath programsUsingEach(const std::vector<std::string>& paths);
    /// Asks the apps to quit, and doesn't wait for them.
    void quit(const std::vector<RunningApplication>& apps);

    // What chosen folders contain (ContentsChecks.cpp)

    /// These two have what they don't know yet worked out in the background. An item that the last check shared is
    /// looked at again only while some of its verdicts are still unknown.
    std::optional<SafetyVerdict> contentsVerdict(const std::string& path);
    ContentsSummary contentsCheck(const SharedItems& items);
    SafetyVerdict contentsVerdictNow(const std::string& path);

    // The window, Explore and the rest of the desktop (Navigation.cpp)

    /// While the menu-bar item keeps the application running, a closed window lets the result go after 15 minutes.
    void windowClosed();
    void windowShown();
    /// Shows a folder, or the folder of a file, on the Explore screen.
    void explore(NodeId node, bool recordHistory = true);
    void exploreGoBack();
    void exploreGoForward();
    void exploreGoUp();
    /// These three do nothing for sample data.
    void reveal(const std::string& path);
    void open(const std::string& path);
    void quickLook(const std::string& path);
    void revealAll(const std::vector<std::string>& paths);
    /// A command that isn't run is copied, and `errorMessage` says so. True when it went to a terminal.
    bool runInTerminal(const std::string& command, bool fromSampleData);

    // Where the History's items are (HistoryWatch.cpp)

    /// None while the item is in the Trash as recorded, or nothing says otherwise.
    std::optional<Whereabouts> whereNow(const Uuid& record) const;
    /// Reads again, in the background, where each item that the History has in the Trash is.
    void lookWhereItemsAre();
    /// The records that a whole look found in the Trash, by where their items are there.
    struct TrashIndex;

    // Findings whose own command ran (FindingCommands.cpp)

    /// Runs the finding's command. Once it went to a terminal, the finding is let go of and shows, until the next
    /// scan, that what it held was removed by the command, at no size: what is left is only known from a new scan.
    void runCommandOf(const Finding& finding);
    bool commandRan(const std::string& findingID) const { return commandsRun_->contains(findingID); }

    // Cleanups (CleanupRuns.cpp). With sample data shown, they do nothing unless the paths are `realFiles`.

    void cleanNow(const std::vector<Finding>& findings, const std::string& source, bool realFiles = false,
                  SessionDone then = {});
    /// Cleans the items, or else the selection. The `refused` records join the session as they are.
    void performCleanup(std::optional<std::vector<CleanupItem>> items = {}, bool realFiles = false,
                        std::vector<CleanupRecord> refused = {}, SessionDone then = {});

    // Background items (BackgroundItemRemoval.cpp)

    /// Moves the files of the user's own launch agents to the Trash, then stops their jobs.
    void removeBackgroundItems(const std::vector<BackgroundItem>& items);

    // The Trash and the History (HistoryActions.cpp)

    /// What emptying the Trash would delete although it could still be put back.
    Restorable restorableInTrash() const;
    /// Deletes for good what the session moved to the Trash.
    void emptyTrash(Uuid sessionID);
    void restore(Uuid recordID, Uuid sessionID);
    void restoreAll(Uuid sessionID);
    /// In test mode, only the test sessions.
    void clearHistory();

private:
    struct PlannedCleanup;
    template <class Answer>
    struct Recent {
        Seconds at = 0;
        Answer answer;
    };

    // AppModel.cpp
    Preferences& preferences() const { return services_.monitor.preferences; }
    /// Null without a result, and for sample data.
    std::shared_ptr<const FileTree> realTree() const;
    void loadHistory();
    /// When a disk comes or goes: a put-back or a deletion cut short on a disk that was away is finished once it is
    /// back, unless one of ours runs; then once that has ended.
    void disksChanged();
    void settleWaitingHistory();
    void setResult(std::shared_ptr<const ScanResult> newResult);
    void releaseInBackground(std::shared_ptr<const ScanResult> old,
                             std::optional<SharedList<Suggestion>> suggestedFromIt = std::nullopt);
    bool isInTestMode() const override { return testMode(); }
    bool runsSelfTest() const override { return isSelfTest; }
    DockMemoryDisplay chosenDockDisplay() const override { return dockDisplay(); }
    void showError(std::string message) override { errorMessage = std::move(message); }
    void openMemoryScreen() override;

    // Settings.cpp
    void loadSettings();

    // PlaceProbe.cpp
    static bool targetIsInside(Place place, const ScanTarget& target);
    std::vector<Place> placesToCheck(const ScanTarget& target) const;
    Task<> probePlaces(std::vector<Place> places, ScanTarget target, bool thenScan);
    Task<> probeInTurn(std::vector<Place> places, std::optional<Seconds> overlayDelay);
    Task<> probe(Place place);
    void recordAnswer(Place place, PlaceAccess answer);
    void updatePlaceGate();

    // Scanning.cpp
    bool isBusy() const;
    void startScan(const ScanTarget& target);
    std::stop_token beginScan(std::optional<ScanTarget> target);
    Task<> scan(ScanTarget target, int days, std::stop_token stop);
    Task<> analyzeSample(int days, std::stop_token stop);
    void endScan();
    void selectRecommended();
    void applyReanalysis(ScanResult analysed, bool reselectProjects);
    void reselectProjectFindings(const Report& before, const Report& after);

    // Selection.cpp
    /// What enriching a finding changes: the apps it adds, and the manual finding it defers to or holds.
    struct Change {
        std::vector<std::string> newIDs;
        const Finding* defersTo = nullptr;
        const Finding* holds = nullptr;
    };
    /// None where the finding stays as it is. Without `withIDs`, the apps are left out.
    std::optional<Change> changeFor(const Finding& finding, bool withIDs) const;
    /// The same against a given index, for a result that isn't sample data.
    static std::optional<Change> changeFor(const Finding& finding, const Ownership& ownership, bool withIDs);
    SizeOfPath scannedSizes() const;
    void changeSelection(const std::function<void(CleanupSelection&)>& change);
    Ownership buildOwnership() const;
    /// The index of a result, or of none.
    static Ownership ownershipOf(const ScanResult* scanned, const std::string& home);
    std::vector<Suggestion> buildSuggestions() const;
    /// Where the findings of the result lie, with whether `enrichment` changes each one once it has been asked or
    /// worked out in the background, so that choosing many of them asks the ownership index only for those it changes.
    struct KnownEnrichments {
        enum class Known : std::uint8_t { notYet, asItIs, changed };
        struct Stretch {
            const Finding* begin;
            const Finding* end;
            std::size_t first; ///< Of `known`.
        };
        std::vector<Stretch> stretches; ///< By address.
        mutable std::vector<Known> known;
        /// Null for a finding that lies in neither, such as a copy.
        Known* of(const Finding& finding) const;
        /// Where the findings of the result's reports lie, none of them known yet.
        static KnownEnrichments ofReports(const ScanResult& scanned);
    };
    /// Of the result's findings, or else of the suggestions', which are worked out only where they are wanted.
    KnownEnrichments knowEnrichments(bool ofSuggestions) const;
    /// Each finding is looked for in the memos in turn.
    void choose(std::span<const Finding* const> findings, bool selected, const std::string& source,
                std::initializer_list<const KnownEnrichments*> memos);
    /// Has what `enrichment` makes of the result's findings worked out in the background, with an index of its own,
    /// so that the first choice of many of them finds it known. Runs again whenever the result changes.
    void workOutEnrichments();
    /// Fills in what the memo doesn't know yet, if the verdicts are still those of the current result.
    void takeEnrichments(const std::weak_ptr<const ScanResult>& of, const ScanResult* at, const std::string& home,
                         const KnownEnrichments& workedOut);

    // ProgramsInUse.cpp
    std::vector<RunningApplication> appsUsedBy(const std::function<bool(const RunningApplication&)>& isUsed);
    void watchForQuit(const OpenFiles::ProgramsByPath& holders);
    void watchForQuit(const RunningApplication& app);
    void pollWatchedApps();
    void appQuit();
    void refreshPrograms();

    // ContentsChecks.cpp
    /// What the verdicts on one item's paths come to.
    struct ItemContents {
        bool pending = false;
        bool warned = false;
        std::vector<std::string> blocked;
        std::int64_t blockedBytes = 0;
    };
    /// The items of the last `contentsCheck`, with what was found for each.
    struct CheckedItems {
        std::shared_ptr<const ScanResult> result;
        SharedItems items;
        std::vector<ItemContents> found;
    };
    ItemContents contentsOf(const CleanupItem& item);
    Task<> checkContents();

    // Navigation.cpp
    void releaseScan();
    void resetExplore();
    void exploreStep(Observed<std::vector<NodeId>>& from, Observed<std::vector<NodeId>>& to);
    void dropRemovedFromExplore();
    void copyInstead(const std::string& command, std::string why);

    // HistoryWatch.cpp
    void followTrash();
    void watchTrashFolders(std::vector<std::string> folders);
    void gatherTrashChanges(FolderWatch::Changes changes);
    void lookAtTrashChanges();

    // FindingCommands.cpp
    /// Marks the findings whose command ran, in a result made since.
    ScanResult withCommandsRun(ScanResult scanned) const;

    // CleanupRuns.cpp
    void refuseItemsOfOpenApps(PlannedCleanup& planned);
    void simulateCleanup(PlannedCleanup planned, std::size_t plannedCount, const SessionDone& then);
    void runCleanup(PlannedCleanup planned, SessionDone then);
    struct EndedCleanup;
    void completeCleanup(EndedCleanup ended, const SessionDone& then);
    /// Sets `cleaning`, and returns the way for the run's thread to report its progress.
    Cleaner::Progress beginCleaning(std::string title, std::size_t total);
    void endCleaning();
    void addToHistory(CleanupSession session);
    void saveHistory(bool endingJournal, bool retiringJournal = false);
    /// The same with the sessions as they stand in `history`, but copied beforehand.
    void saveHistory(std::vector<CleanupSession> sessions, bool endingJournal, bool retiringJournal = false);
    void quitIfWaiting();

    // BackgroundItemRemoval.cpp
    Task<> stopRemovedItems(std::vector<BackgroundItem> items);

    // HistoryActions.cpp
    const CleanupSession* realSession(Uuid id) const;
    std::optional<std::string> nestedProblem(const CleanupRecord& record, const std::set<Uuid>& batch) const;
    void putBack(const CleanupSession& session, const std::set<Uuid>& batch);
    void runRestore(const CleanupSession& session, std::vector<std::size_t> positions);
    void changeRecords(Uuid sessionID, std::function<std::vector<CleanupRecord>()> work);
    /// A session's records as a change in the background left them, shared by three holders: the History, the result
    /// sheet and the History's file.
    struct ChangedRecords {
        CleanupRecords records;
        CleanupRecords shown;
        CleanupRecords saved;
    };
    void finishHistoryChange(Uuid sessionID, ChangedRecords changed);

    /// Shared with a running cleanup, which writes the journal.
    const std::shared_ptr<HistoryStore> historyStore_;

    Observed<bool> storedTestMode_;
    Observed<AppearanceChoice> appearance_;
    Observed<DockMemoryDisplay> dockDisplay_;
    Observed<bool> keepInMenuBar_;
    Observed<int> inactiveDays_;
    Observed<bool> preselectRecommended_;
    Observed<std::vector<std::string>> excludedPaths_;
    Observed<std::set<Place>> enabledPlaces_;

    std::set<Place> confirmedPlaces_; ///< Found readable in this run. A saved yes alone never opens the gate.
    bool preparingScan_ = false;

    // Stopping one of these both ends its background work early and drops whatever that still sends.
    std::stop_source scanRun_;
    std::stop_source analysisRun_;
    std::stop_source enrichmentRun_;
    /// The records of the cleanups since the current tree was made, shared with the History, for the next analysis to
    /// mark what they removed.
    std::vector<CleanupRecords> unmarkedRemovals_;
    /// The findings of the current scan whose command ran; a new scan forgets them.
    Observed<StringSet> commandsRun_;
    // What background work sends counts only while the number of its run is the current one.
    int programsRun_ = 0;
    int cleaningRun_ = 0;

    Derived<Ownership> ownership_{[this] { return buildOwnership(); }};
    Derived<KnownEnrichments> knownEnrichments_{[this] { return knowEnrichments(false); }};
    Derived<KnownEnrichments> knownSuggestedEnrichments_{[this] { return knowEnrichments(true); }};
    Derived<SharedList<Suggestion>> suggestions_{[this] { return sharedList(buildSuggestions()); }};
    Derived<std::shared_ptr<const SharedItems>> selectionState_{
        [this] { return std::make_shared<const SharedItems>(selection->plan(scannedSizes())); }};
    Derived<std::int64_t> keptByOtherNames_{[this] { return keptByOtherNames(selectionState()); }};
    Derived<std::int64_t> selectedBytes_{
        [this] { return sumOf(selectionState(), &CleanupItem::bytes) - keptByOtherNames_(); }};
    Derived<AppUse> selectionUse_{[this] { return AppUse::of(selectionState(), ownership_()); }};

    std::shared_ptr<const SharedItems> programsCheckedFor_;
    std::map<std::vector<std::string>, Recent<OpenFiles::ProgramsByPath>> recentPrograms_;
    std::optional<Recent<std::vector<RunningApplication>>> recentApps_;
    std::vector<RunningApplication> watchedApps_;
    Timer quitPoll_;
    Timer programsRefresh_;

    Observed<StringMap<SafetyVerdict>> contents_;
    StringMap<SafetyVerdict> contentsWorkedOut_; ///< Those asked for at once, which no view waits for.
    StringSet contentsQueue_;
    bool isCheckingContents_ = false;
    CheckedItems lastChecked_;

    Timer releaseTimer_;
    Lifetime lifetime_;
    TaskScope tasks_;
    /// Its thread ends before the lifetime does.
    std::unique_ptr<FolderWatch> trashWatch_;
    std::vector<std::string> watchedTrashFolders_;
    std::unique_ptr<MountWatch> mountWatch_;
    bool disksChangedMeanwhile_ = false;
    /// The records that the last whole look found in the Trash, by the path of their item there.
    std::shared_ptr<const TrashIndex> trashIndex_;
    /// Changes in the Trash, gathered until the burst has gone by.
    FolderWatch::Changes trashChanges_;
    Timer trashChangesWait_;
    bool isGatheringTrashChanges_ = false;
    bool isLooking_ = false;
    bool looksAgain_ = false;
    /// Last, so that they first run once all they use is there.
    Binding enrichmentWatch_{[this] { workOutEnrichments(); }};
    Binding trashFollow_{[this] { followTrash(); }};
};
