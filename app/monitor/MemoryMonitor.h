#pragma once

#include "app/monitor/ActionHandle.h"
#include "app/monitor/Machine.h"
#include "app/monitor/MonitorOwner.h"
#include "core/memory/AppQuit.h"
#include "core/memory/BackgroundAnalyzer.h"
#include "core/memory/BackgroundEntry.h"
#include "core/memory/LimitNotices.h"
#include "core/memory/LimitWatch.h"
#include "core/memory/MemoryAdvice.h"
#include "core/memory/MemoryHistory.h"
#include "core/memory/ProgramStop.h"
#include "platform/base/Observed.h"
#include "platform/base/Uuid.h"
#include "platform/desktop/NotificationCenter.h"
#include "platform/system/LaunchArguments.h"
#include "platform/system/ProcessActivity.h"

class LoginItem;
class Preferences;

/// What the monitor works with. All of it must outlive the monitor; a service that is null is not used.
struct MonitorServices {
    Scheduler& scheduler;
    Preferences& preferences;
    LaunchArguments arguments;
    NotificationCenter* notifications = nullptr;
    LoginItem* loginItem = nullptr;
    DockTile* dockTile = nullptr;
    std::shared_ptr<Machine> machine = std::make_shared<Machine>();
};

/// The live side of memory: it samples on a timer, enforces the limits and carries out the user's actions on programs.
/// Every action first finds its program again, and leaves it alone when it has changed; in test mode it only says
/// what it would do. For the main thread. Destroying it ends every wait without waiting for anything.
class MemoryMonitor {
public:
    /// One point of the live chart, in gigabytes of 2^30 bytes.
    struct Sample {
        Date date = 0;
        double used = 0;
        double swap = 0;
        MemoryPressure pressure = MemoryPressure::normal;
        bool operator==(const Sample&) const = default;
    };

    /// One record of a limit being enforced.
    struct LimitEvent {
        Uuid id;
        Date date = 0;
        std::string name; ///< The limit's name.
        std::uint64_t footprint = 0;
        std::uint64_t limit = 0;
        std::string outcome;                 ///< Rewritten as the action goes on.
        std::optional<std::string> openPath; ///< An app that was quit and may be opened again.
        bool operator==(const LimitEvent&) const = default;
    };

    /// A message on the Memory screen after an action.
    struct Notice {
        Uuid id;
        Date date = 0;
        std::string text;
        std::optional<std::string> openPath; ///< An app to offer for opening.
        bool operator==(const Notice&) const = default;
    };

    /// What a limit's row shows.
    struct LimitStatus {
        std::optional<std::uint64_t> footprint; ///< Of the largest running program that it matches.
        std::optional<std::string> onlyTells;   ///< Why it can never stop or restart.
        std::optional<LimitIdentity> identity;  ///< Of the first running program that it matches.
        std::optional<std::string> unmatched;   ///< When it matches none: a note about a similar program.
        std::optional<std::string> pause;       ///< While it waits after an action: until when, and why.
        bool operator==(const LimitStatus&) const = default;
    };

    enum class RestartWay { app, jobs };

    struct RestartOptions {
        bool activate = true; ///< Bring the app to the front once it is open again.
        bool unlessWindowOpen = false;
        bool byLimit = false; ///< Record the ask, so that no limit asks the same run again.
    };

    /// These take an action's reports in place of the notices. They may be called at once, later, and twice.
    using StopDone = std::function<void(const StopReport&)>;
    /// Without an outcome the restart was refused.
    using RestartDone = std::function<void(const std::optional<AppQuit::Outcome>&, const std::string& words)>;

    /// Loads the limits and, in the background, the history.
    explicit MemoryMonitor(MonitorServices services);

    /// Without an owner the monitor counts as being in test mode.
    MonitorOwner* owner = nullptr;
    /// Takes the first sample and sets up notifications. Called once, after `owner` is set.
    void start();
    /// Where no tray keeps it running, tells the user in a notification that the limits set go unwatched once it has
    /// quit, and then runs the job: once, when the notification is out or has waited long enough.
    void sayLimitsGoUnwatched(Job then);

    // What the screens show. Only the monitor writes these.

    Observed<std::optional<MemorySnapshot>> snapshot;
    Observed<std::vector<Sample>> samples;           ///< The last hour.
    Observed<std::vector<MemoryConsumer>> consumers; ///< Every program, largest first.
    Observed<std::vector<MemoryConsumer>> apps;      ///< The programs with a window.
    Observed<std::vector<BackgroundEntry>> background;
    Observed<std::vector<BackgroundItem>> items;
    Observed<std::vector<MemoryAdvice>> advice;
    Observed<JobLabels> jobsByPID;
    Observed<std::vector<MemoryLimit>> limits;
    Observed<std::set<std::string>> limitsOver;    ///< The keys of the limits whose program is over them.
    Observed<std::vector<LimitEvent>> limitEvents; ///< Newest first, at most 100.
    Observed<std::vector<Notice>> notices;         ///< Newest first, at most 4.
    Observed<bool> notificationsOff;
    /// Of `notificationsOff`: the desktop session runs no notification service, so nothing can turn them on.
    Observed<bool> hasNoNotificationService;
    Observed<bool> isVisible;
    Observed<std::int64_t> historyRevision; ///< Rises with every sample that `history` records.
    MemoryHistory history;
    const std::optional<Date> bootDate;
    const Date startedWatching;

    // What the application tells it

    /// Whether the Memory screen is shown. Showing it takes a sample at once.
    void setVisible(bool visible);
    /// Whether a window with a title bar is on screen.
    void setWindowOpen(bool open);
    void applicationDidBecomeActive();
    /// These two return when the history is written.
    void applicationWillTerminate();
    void systemWillSleep();

    // Sampling

    /// Reads the machine in the background, and groups and analyses what it read there, unless a recent sample is
    /// still unanswered.
    void sample(bool refreshItems);
    /// Publishes a reading, enforces the limits on it and shows it in the Dock.
    void apply(MemoryReading reading);
    /// The time between samples right now.
    Seconds interval() const;

    // Notices

    /// Posts a notice, or rewrites the one with that id where it stands.
    void show(std::string text, std::optional<std::string> open = {}, Uuid id = Uuid::random());
    void dismiss(const Notice& notice);

    // Limits

    std::optional<MemoryLimit> limitFor(const std::string& key) const;
    /// The first limit that matches, perhaps only through an older key.
    std::optional<MemoryLimit> limitApplyingTo(const LimitIdentity& identity) const;
    /// Adds the limit, or replaces the one with the same key.
    void setLimit(MemoryLimit limit);
    void removeLimit(std::string key);
    std::vector<std::string> namesOverLimit() const;
    LimitStatus status(const MemoryLimit& limit) const;
    /// Why a limit can't stop or restart the program, as a clause.
    static std::string cantAct(MemoryLimit::Match match, const LimitIdentity& identity);
    /// The same as a sentence, without its full stop.
    static std::string onlyTells(MemoryLimit::Match match, const LimitIdentity& identity);
    /// Why a limit on an app whose windows can't be asked to close can only tell, as a sentence without its full stop;
    /// nothing for any other program.
    static std::optional<std::string> onlyTells(const MemoryConsumer& consumer);

    // Apps

    /// The app that can be asked to quit, when the program is one.
    std::optional<RunningApplication> runningApp(const MemoryConsumer& consumer) const;
    /// Asks the app to quit, and doesn't wait for it.
    void quit(const MemoryConsumer& consumer);
    /// Quits the app and opens it again once it has quit. Gives no handle when nothing was started.
    std::optional<ActionHandle> restart(const MemoryConsumer& consumer, RestartOptions options, RestartDone done = {});
    /// Takes up the offer of a limit event or a notice to open an app.
    void openApp(std::string path, std::optional<Uuid> event = {}, std::optional<Uuid> notice = {});
    static std::string restartWords(const AppQuit::Outcome& outcome);

    // Background programs

    /// Asks the program to end and watches it. One with a window, and any part of the system, is left alone.
    std::optional<ActionHandle> stop(const BackgroundEntry& entry, bool byLimit = false, StopDone done = {});
    /// Stops those of the entries that still look unneeded.
    void stopAll(const std::vector<BackgroundEntry>& entries);
    void forceStop(const BackgroundEntry& entry);
    /// The entry's launchd jobs that have a property list, which are those that `turnOff` acts on.
    std::vector<LaunchJobRef> listedJobs(const BackgroundEntry& entry) const;
    void turnOff(const BackgroundEntry& entry);
    std::optional<RestartWay> restartWay(const BackgroundEntry& entry) const;
    void restartFresh(const BackgroundEntry& entry);
    std::optional<ActionHandle> restartJobs(const BackgroundEntry& entry, bool byLimit = false, StopDone done = {});
    static std::string restartJobWords(const StopReport& report);

    // Background items

    /// Until the next login.
    void stop(const BackgroundItem& item);
    void turnOff(const BackgroundItem& item);
    void turnOn(const BackgroundItem& item);
    /// The launchctl that the monitor's own actions use.
    LaunchJobs::Runner launchctlRunner() const;
    /// Whether background items are listed here at all.
    bool listsBackgroundItems() const { return services_.machine->hasLaunchd(); }

    // Opening at login

    /// Asks the system; a binding that reads it runs again after every attempt to change it.
    bool opensAtLogin() const;
    void setOpensAtLogin(bool opens);

private:
    /// A running program that limits could apply to. It points into the published lists.
    struct Candidate {
        const MemoryConsumer* consumer;
        const BackgroundEntry* entry; ///< Null for an app in use.
        LimitIdentity identity;
    };

    /// One action of a limit on a program, from its event to its last report.
    struct Enforcement {
        Uuid event;
        MemoryLimit limit;
        std::uint64_t footprint = 0;
        std::optional<ActionHandle> task;
        std::optional<std::string> app; ///< The app that is being restarted.
        bool settled = false;           ///< Its first outcome has come.
        bool dropped = false;           ///< Its limit was removed, and its reports are ignored.
        bool quiet = false;             ///< Its limit was removed, and its reports only reach the event.
    };
    using EnforcementRef = std::shared_ptr<Enforcement>;

    /// Why a program that was shown must be left alone.
    struct Refusal {
        std::string why;
        bool gone = false;
    };

    using JobCommands = LaunchJobs::Commands (*)(const LaunchJobRef&);

    static constexpr const char* openedAgainReason = "it was quit and opened again since it was shown";
    static constexpr const char* notPassedOnReason = "macOS didn't pass the request to quit on";
    static constexpr const char* wouldBeRestarted = "Would be restarted (test mode)";
    static constexpr std::string_view notRestarted = "Not restarted: ";

    // MemoryMonitor.cpp
    void schedule();
    void armTimer(Date from);
    bool testMode() const;
    bool isSelfTest() const;
    void logTest(std::string action, std::string detail, std::optional<std::string> problem = {});

    /// What grouping a reading depends on besides the reading: the state that the previous sample left.
    struct GroupingInputs {
        JobLabels jobs;
        std::map<Pid, std::uint64_t> jobStamps;
        MemoryConsumer::Baselines baselines;
        BackgroundAnalyzer::LimitBytes limitBytes;
        std::int64_t applied = 0; ///< How many readings had been applied.
        std::vector<BackgroundItem> items;
        std::int64_t itemsRevision = 0;
        std::optional<Date> bootDate;
        Date now = 0; ///< When the sample began, which the advice is given for.
    };

    /// A reading grouped into programs and analysed, as `apply` would on the state of its inputs. It keeps only what
    /// tells whether that state is still the monitor's, so that the copies it was grouped on end where it was made.
    struct Grouping {
        std::int64_t applied = 0;
        BackgroundAnalyzer::LimitBytes limitBytes;
        JobLabels jobs;
        std::optional<std::map<Pid, std::uint64_t>> jobStamps; ///< When launchd answered.
        std::vector<MemoryConsumer> consumers;
        MemoryConsumer::Baselines baselines;
        std::set<std::string> instances;
        AppPresences presence;
        BackgroundAnalyzer::Analysis analysis;
        std::int64_t itemsRevision = 0; ///< Of the items that the advice was given on.
        std::vector<MemoryAdvice> advice;
    };

    /// What the advice depends on, taken on the main thread so that it can be worked out elsewhere.
    struct AdviceInputs {
        MemorySnapshot snapshot;
        std::optional<Date> bootDate;
        std::vector<MemoryConsumer> consumers;
        std::vector<BackgroundItem> items;
        std::vector<BackgroundEntry> background;
        Date now = 0;
    };

    // Sampling.cpp
    bool areItemsStale() const;
    void readItems();
    void applyItems(std::optional<std::vector<BackgroundItem>> list, std::int64_t answering);
    GroupingInputs groupingInputs() const;
    BackgroundAnalyzer::LimitBytes limitBytes() const;
    /// Works on values only, so it may run off the main thread.
    static Grouping group(const MemoryReading& reading, const GroupingInputs& inputs);
    /// Whether a grouping still holds: no reading was applied and no limit changed since its inputs were taken.
    bool isCurrent(const Grouping& grouping) const;
    void applyWhenCurrent(MemoryReading reading, Grouping grouping, std::int64_t number);
    void apply(MemoryReading reading, Grouping grouping);
    /// Sets the value as `=` does, keeping the one that goes, or the equal one that stays unused, in `replaced_`.
    template <class T>
    void replace(Observed<T>& observed, T value);
    void addChartPoint(const MemorySnapshot& reading);
    void recordHistory(const MemorySnapshot& reading);
    void analyze();
    /// Gives the advice again for new items, in the background; an answer that a newer one overtook is dropped.
    void adviseAgain();
    void publish(BackgroundAnalyzer::Analysis analysis);
    void publish(std::vector<MemoryAdvice> given);
    static std::vector<MemoryAdvice> advise(const AdviceInputs& inputs);
    void refreshSoon();

    // LimitSettings.cpp
    void loadLimits();
    void saveLimits();
    void limitsDidChange();
    void updateActivity();
    void stopWatching(const std::string& key);

    // LimitStatus.cpp
    std::optional<std::string> unmatchedNote(const MemoryLimit& limit, const std::vector<Candidate>& candidates) const;
    std::optional<std::string> pauseWords(const std::string& key) const;

    // LimitEnforcement.cpp
    std::vector<Candidate> limitCandidates() const;
    void enforceLimits();
    void remind(const LimitWatch::Reminder& reminder, Seconds now);
    Uuid addEvent(const MemoryLimit& limit, std::uint64_t footprint, std::string outcome);
    /// Null once the event has left the list.
    LimitEvent* editEvent(Uuid id);

    // LimitActions.cpp
    void act(const MemoryLimit& limit, const Candidate& candidate, MemoryLimit::Match match);
    std::optional<std::string> whyNotToAct(const MemoryLimit& limit, const Candidate& candidate,
                                           MemoryLimit::Match match) const;
    void stopForLimit(const EnforcementRef& action, const BackgroundEntry& entry);
    void restartJobsForLimit(const EnforcementRef& action, const BackgroundEntry& entry);
    void restartAppForLimit(const EnforcementRef& action, const MemoryConsumer& consumer);
    StopDone settleByReport(const EnforcementRef& action, std::string progress, std::string inTestMode,
                            std::function<std::string(const StopReport&)> words);
    void track(const EnforcementRef& action, std::optional<ActionHandle> task);
    void settle(Enforcement& action, const std::string& outcome, std::optional<LimitNotices::Kind> kind,
                std::optional<std::string> openPath = {});
    void setOutcome(Uuid id, std::string outcome, std::optional<std::string> openPath = {});

    // Checks.cpp
    std::expected<BackgroundEntry, Refusal> recheck(const BackgroundEntry& entry) const;
    std::expected<MemoryConsumer, Refusal> recheck(const MemoryConsumer& consumer) const;
    void leftAlone(const std::string& action, const std::string& name, const std::string& why);
    std::optional<std::string> windowProblem(const MemoryConsumer& consumer) const;
    static std::optional<std::string> windowProblem(const MemoryConsumer& consumer, const WindowLook& look);
    bool isVerified(const RunningApplication& app, const MemoryConsumer& consumer) const;
    static std::string instance(const MemoryConsumer& consumer);
    std::vector<ProcessMemory> processes(const LaunchJobRef& job, const BackgroundEntry& entry) const;
    Job askedOnce(bool byLimit, const MemoryConsumer& consumer, LimitWatch::Request request);

    // AppActions.cpp
    std::optional<ActionHandle> quitInBackground(const MemoryConsumer& consumer, const RunningApplication& app,
                                                 bool byLimit, StopDone finish);
    static StopReport quitReport(const AppQuit::Outcome& outcome);
    RestartDone restartNotices(std::string name, std::string bundlePath);
    ActionHandle watchQuit(const RunningApplication& app, AppQuit::Request request);

    // Stopping.cpp
    ProgramStop::Request askToEnd(const BackgroundEntry& entry, const std::string& what, const WindowLook& look);
    void signalAndNote(ProgramStop::Request& request, const ProcessMemory& process, Signal kind,
                       const std::string& what, const WindowLook& look);
    StopReport::Part signal(const ProcessMemory& process, Signal kind, const std::string& what, const WindowLook& look);
    /// Shows the reports of one action as one notice.
    StopDone stopNotices(std::string verb, std::string name);
    ActionHandle watchStop(ProgramStop::Request request, JobCommands commands = nullptr);

    // JobActions.cpp
    static StopReport restartReport(const std::optional<AppQuit::Outcome>& outcome, const std::string& words);
    void jobAction(JobCommands commands, const LaunchJobRef& job, const std::string& verb,
                   std::vector<ProcessMemory> watching);
    std::vector<ProcessMemory> processes(const BackgroundItem& item) const;

    // Launchctl.cpp
    void launchctl(LaunchJobs::Commands commands, const LaunchJobRef& job, std::string what,
                   std::optional<std::string> problem = {}, Job succeeded = {});
    Completion<LaunchOutcome> perform(LaunchJobs::Commands commands, LaunchJobRef job);
    Task<> runAsUser(LaunchJobs::Commands commands, LaunchJobRef job, std::string what, Job succeeded);
    Task<> runAsAdministrator(std::string line, std::string what, Job succeeded);

    // Notifications.cpp
    bool canNotify() const;
    void refreshNotificationSetting();
    Task<> askToNotify();
    /// `event` is the one that a delivered notice has told the user of.
    void tell(const MemoryLimit& limit, LimitNotices::Kind kind, std::uint64_t footprint, const std::string& outcome,
              std::optional<Uuid> event = {});
    Task<> deliver(std::string key, LimitNotices::Kind kind, NotificationCenter::Notification notification,
                   std::optional<Uuid> event);
    /// A notification of the event was posted: its entry and the limit's pause say that the user was told.
    void toldOf(const std::string& key, Uuid event);

    const MonitorServices services_;
    Scheduler& scheduler_;
    Machine& machine_;

    Timer timer_;
    Timer quitTimer_;
    Seconds timerInterval_ = 0;
    bool windowOpen_ = false;

    std::optional<Seconds> samplingSince_; ///< The uptime at which the unanswered sample was started.
    std::int64_t sampleNumber_ = 0;
    std::int64_t applied_ = 0; ///< How many readings were applied.
    MemoryConsumer::Baselines baselines_;
    std::map<Pid, std::uint64_t> jobStamps_; ///< The start stamps of the processes in `jobsByPID`.
    std::optional<WindowCounts> windows_;    ///< These two are from the latest sample.
    AppPresences presence_;

    /// What the last sample replaced. The next sample frees it in its background work, which spares the main thread
    /// a program list's worth of freeing each time.
    std::vector<std::shared_ptr<void>> replaced_;
    std::optional<Date> itemsRefreshed_;
    std::int64_t itemsRevision_ = 0; ///< Rises whenever `items` changes.
    std::int64_t adviceNumber_ = 0;  ///< Rises whenever advice is published or asked for.
    bool readingItems_ = false;
    std::int64_t itemsRequested_ = 0;
    std::int64_t itemsAnswered_ = 0;

    LimitWatch watch_;
    LimitNotices told_;
    std::vector<EnforcementRef> underWay_;
    std::map<std::string, Date> lastMatched_;
    /// How the pause after the last action on a limit says what that action did.
    std::map<std::string, std::string> lastActed_;
    std::map<std::string, Uuid> actedEvent_; ///< The event that each of `lastActed_` tells of.
    /// Changes when a pause begins or ends, so that the rows that say it are drawn again.
    Observed<int> pausesChanged_;
    std::map<std::string, Timer> pauseEnds_;
    std::optional<ProcessActivity> activity_;
    Trigger loginItemChanged_;

    Lifetime lifetime_;
    TaskScope tasks_;
};
