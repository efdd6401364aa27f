#include "app/model/AppModel.h"

#include "core/text/Home.h"

namespace {

/// Sample data is judged from its tree alone, and never from the disk.
Safety::ContentsCheck checkFor(const std::shared_ptr<const ScanResult>& result) {
    const auto tree = result ? result->tree : nullptr;
    if (!tree || !tree->isDemo) return Safety::contentsCheck(tree, Home::path());
    return [tree](const std::string& path) {
        const auto node = tree->node(path);
        return node ? Safety::contentsVerdict(*node, *tree, Home::path()) : SafetyVerdict::allowed();
    };
}

StringMap<SafetyVerdict> verdictsOn(const StringSet& paths, const Safety::ContentsCheck& check) {
    StringMap<SafetyVerdict> verdicts;
    for (const std::string& path : paths)
        verdicts.emplace(path, check(path));
    return verdicts;
}

} // namespace

std::optional<SafetyVerdict> AppModel::contentsVerdict(const std::string& path) {
    if (const SafetyVerdict* known = lookUp(contents_(), path)) return *known;
    if (!result()) return SafetyVerdict::allowed();
    contentsQueue_.insert(path);
    if (!isCheckingContents_) tasks_.spawn(checkContents());
    return std::nullopt;
}

AppModel::ContentsSummary AppModel::contentsCheck(const SharedItems& items) {
    ContentsSummary summary;
    for (const CleanupItem& item : items) {
        if (item.action == CleanupAction::emptyTrash) continue;
        bool isWarned = false;
        for (const std::string& path : item.paths) {
            const auto verdict = contentsVerdict(path);
            summary.pending |= !verdict;
            isWarned |= verdict && verdict->isWarning();
            if (!verdict || !verdict->isBlocked()) continue;
            summary.blocked.push_back(path);
            summary.blockedBytes += scannedSize(path).value_or(item.paths.size() == 1 ? item.bytes : 0);
        }
        if (isWarned) summary.warned.push_back(item);
    }
    return summary;
}

SafetyVerdict AppModel::contentsVerdictNow(const std::string& path) {
    if (!result()) return checkFor(nullptr)(path);
    if (const SafetyVerdict* known = lookUp(contents_.peek(), path)) return *known;
    const auto [entry, isNew] = contentsWorkedOut_.try_emplace(path);
    if (isNew) entry->second = checkFor(result())(path);
    return entry->second;
}

/// Works off the queue in batches, so that views are told once per batch and not once per path.
Task<> AppModel::checkContents() {
    isCheckingContents_ = true;
    // Whoever else asks in this turn of the event loop joins the first batch.
    co_await sleep(scheduler(), 0);
    while (result() && !contentsQueue_.empty()) {
        const auto checked = result();
        const StringSet paths = std::exchange(contentsQueue_, {});
        const auto batch = inBackground(scheduler(), [=] { return verdictsOn(paths, checkFor(checked)); });
        StringMap<SafetyVerdict> verdicts = co_await batch;

        if (result() && result()->tree == checked->tree)
            contents_.edit().merge(verdicts);
        else
            contentsQueue_.insert(paths.begin(), paths.end());
        std::erase_if(contentsQueue_, [this](const std::string& path) { return contents_->contains(path); });
    }
    contentsQueue_.clear();
    isCheckingContents_ = false;
}
