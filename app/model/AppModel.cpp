#include "app/model/AppModel.h"

#include "core/text/Format.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/system/FreeMemory.h"
#include "platform/system/UserFolders.h"

#include <fmt/format.h>

namespace {

std::string cutShortParagraph(const CleanupSession& session) {
    const std::string date = Format::dateAndTime(session.date);
    if (session.records.empty())
        return fmt::format("A cleanup on {} was cut short before anything was recorded. If something is missing, look "
                           "in the Trash.",
                           date);
    return fmt::format("A cleanup on {} was cut short. What it had moved is in History and can be put back; anything "
                       "it was moving at that moment may be in the Trash without being listed.",
                       date);
}

std::optional<std::string> noticeAfterLoading(const HistoryStore& store) {
    std::vector<std::string> paragraphs;
    if (store.keptAside())
        paragraphs.push_back(
            fmt::format("Part of your cleanup history couldn't be read, so a copy was kept as “{}” next to it.",
                        Path::lastComponent(*store.keptAside())));
    appendAll(paragraphs, mapped(store.cutShort(), cutShortParagraph));
    if (paragraphs.empty()) return std::nullopt;
    return Strings::joined(paragraphs, "\n\n");
}

} // namespace

std::string AppModel::historyFolder(const LaunchArguments& arguments) {
    return arguments.valueAfter("--selftest").value_or(UserFolders::applicationSupport());
}

AppModel::AppModel(ModelServices services)
    : services_(std::move(services)), home_(services_.home), target(ScanTarget::startupDisk()),
      hasFullDiskAccess(services_.fullDiskAccessCheck()), memory(services_.monitor),
      forcedTestMode(services_.monitor.arguments.has("--test-mode") || services_.monitor.arguments.has("--selftest")),
      isSelfTest(services_.monitor.arguments.has("--selftest")),
      historyStore_(std::make_shared<HistoryStore>(
          home_, Path::append(historyFolder(services_.monitor.arguments), "History.json"))) {
    loadSettings();
    memory.owner = this;
    loadHistory();
    refreshVolumes();
    refreshPlaces();
    memory.start();
    mountWatch_ = std::make_unique<MountWatch>(
        [post = scheduler().poster(), changed = lifetime_.guard([this] { disksChanged(); })] { post(changed); });
}

AppModel::~AppModel() {
    memory.owner = nullptr;
    scanRun_.request_stop();
    analysisRun_.request_stop();
    enrichmentRun_.request_stop();
}

void AppModel::loadHistory() {
    history = historyStore_->load();
    historyNotice = noticeAfterLoading(*historyStore_);
    historySaveProblem = historyStore_->loadProblem();
}

void AppModel::disksChanged() {
    refreshVolumes();
    settleWaitingHistory();
}

void AppModel::settleWaitingHistory() {
    if (!historyStore_->waitsForADisk()) return;
    if (cleaning.peek()) {
        disksChangedMeanwhile_ = true;
        return;
    }
    // The load finishes what waited for the disk, and writes the History it comes to.
    history = historyStore_->load();
    if (auto problem = historyStore_->loadProblem()) historySaveProblem = std::move(problem);
}

void AppModel::flushHistory() {
    historyStore_->flush();
}

void AppModel::refreshVolumes() {
    volumes = VolumeInfo::mounted();
    if (const bool isGranted = services_.fullDiskAccessCheck(); isGranted != hasFullDiskAccess.peek()) {
        hasFullDiskAccess = isGranted;
        refreshPlaces();
    }
}

void AppModel::showMemory() {
    errorMessage = std::nullopt;
    screen = Screen::memory;
    phase = Phase::ready;
}

void AppModel::openMemoryScreen() {
    screen = Screen::memory;
    // The welcome screen has no Memory screen to select, and a running scan must keep its own.
    if (phase() == Phase::welcome) phase = Phase::ready;
    if (openMainWindow) openMainWindow();
}

bool AppModel::isSample() const {
    return result() && result()->tree->isDemo;
}

std::shared_ptr<const FileTree> AppModel::realTree() const {
    return result() && !isSample() ? result()->tree : nullptr;
}

void AppModel::setResult(std::shared_ptr<const ScanResult> newResult) {
    std::shared_ptr<const ScanResult> old = result();
    result = std::move(newResult);
    // The suggestions share the findings of the result they were made from, so they go with it now rather than
    // whenever they are next asked for.
    auto oldSuggestions = suggestions_.takeStale();
    contents_.edit().clear();
    contentsWorkedOut_.clear();
    contentsQueue_.clear();
    releaseInBackground(std::move(old), std::move(oldSuggestions));
}

// A tree of millions of nodes and its findings take longer to free than a frame lasts. The views that showed them
// let go when their bindings next run, which is before a job posted now; what is left then goes to another thread.
void AppModel::releaseInBackground(std::shared_ptr<const ScanResult> old,
                                   std::optional<SharedList<Suggestion>> suggestedFromIt) {
    if (!old) return;
    scheduler().poster()(
        lifetime_.guard([this, old = std::move(old), suggested = std::move(suggestedFromIt)]() mutable {
            scheduler().background([old = std::move(old), suggested = std::move(suggested)]() mutable {
                old.reset();
                suggested.reset();
                // Their pages go back to the system: kept by this thread, they would be out of reach of the others.
                returnFreeMemory();
            });
        }));
}
