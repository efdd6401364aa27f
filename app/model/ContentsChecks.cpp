#include "app/model/AppModel.h"

#include "core/text/Home.h"

namespace {

/// Sample data is judged from its tree alone, and never from the disk.
Safety::ContentsCheck checkFor(const std::shared_ptr<const ScanResult>& result, const std::string& home) {
    const auto tree = result ? result->tree : nullptr;
    if (!tree || !tree->isDemo) return Safety::contentsCheck(tree, home);
    return [tree, home](const std::string& path) {
        const auto node = tree->node(path);
        return node ? Safety::contentsVerdict(*node, *tree, home) : SafetyVerdict::allowed();
    };
}

StringMap<SafetyVerdict> verdictsOn(const StringSet& paths, const Safety::ContentsCheck& check) {
    StringMap<SafetyVerdict> verdicts;
    for (const std::string& path : paths)
        verdicts.emplace(path, check(path));
    return verdicts;
}

/// The first batch becomes the verdicts known, and a later one joins them.
void takeVerdicts(StringMap<SafetyVerdict>& known, StringMap<SafetyVerdict> verdicts) {
    if (known.empty())
        known = std::move(verdicts);
    else
        known.merge(verdicts);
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
    // A known verdict stays while the result does, and a tick adds or takes one item of a list that is otherwise
    // shared, so most answers are found a few places on in the last check.
    constexpr std::size_t lookAhead = 8;
    contents_.get();
    CheckedItems checked{.result = result(), .items = items};
    checked.found.reserve(items.size());
    const bool isSameResult = lastChecked_.result == checked.result;
    std::size_t next = 0;
    for (std::size_t position = 0; position < items.size(); ++position) {
        const CleanupItem* item = items.shared(position).get();
        const std::size_t end = isSameResult ? std::min(next + lookAhead, lastChecked_.items.size()) : 0;
        std::size_t earlier = next;
        while (earlier < end && lastChecked_.items.shared(earlier).get() != item)
            ++earlier;
        if (earlier < end && !lastChecked_.found[earlier].pending) {
            checked.found.push_back(std::move(lastChecked_.found[earlier]));
        } else {
            checked.found.push_back(contentsOf(*item));
        }
        if (earlier < end) next = earlier + 1;
    }

    ContentsSummary summary;
    for (std::size_t position = 0; position < items.size(); ++position) {
        const ItemContents& found = checked.found[position];
        summary.pending |= found.pending;
        appendAll(summary.blocked, found.blocked);
        summary.blockedBytes += found.blockedBytes;
        if (found.warned) summary.warned.push_back(items[position]);
    }
    lastChecked_ = std::move(checked);
    return summary;
}

AppModel::ItemContents AppModel::contentsOf(const CleanupItem& item) {
    ItemContents found;
    if (item.action == CleanupAction::emptyTrash) return found;
    for (const std::string& path : item.paths) {
        const auto verdict = contentsVerdict(path);
        found.pending |= !verdict;
        found.warned |= verdict && verdict->isWarning();
        if (!verdict || !verdict->isBlocked()) continue;
        found.blocked.push_back(path);
        found.blockedBytes += scannedSize(path).value_or(item.paths.size() == 1 ? item.bytes : 0);
    }
    return found;
}

SafetyVerdict AppModel::contentsVerdictNow(const std::string& path) {
    if (!result()) return checkFor(nullptr, home_.path)(path);
    if (const SafetyVerdict* known = lookUp(contents_.peek(), path)) return *known;
    const auto [entry, isNew] = contentsWorkedOut_.try_emplace(path);
    if (isNew) entry->second = checkFor(result(), home_.path)(path);
    return entry->second;
}

/// Works off the queue in batches, so that views are told once per batch and not once per path.
Task<> AppModel::checkContents() {
    isCheckingContents_ = true;
    // Whoever else asks in this turn of the event loop joins the first batch.
    co_await sleep(scheduler(), 0);
    while (result() && !contentsQueue_.empty()) {
        const auto checked = result();
        // Shared with the background rather than copied, since a batch may hold every path of the selection.
        const auto paths = std::make_shared<const StringSet>(std::exchange(contentsQueue_, {}));
        const auto batch =
            inBackground(scheduler(), [=, home = home_.path] { return verdictsOn(*paths, checkFor(checked, home)); });
        StringMap<SafetyVerdict> verdicts = co_await batch;

        if (result() && result()->tree == checked->tree)
            takeVerdicts(contents_.edit(), std::move(verdicts));
        else
            contentsQueue_.insert(paths->begin(), paths->end());
        std::erase_if(contentsQueue_, [this](const std::string& path) { return contents_->contains(path); });
    }
    contentsQueue_.clear();
    isCheckingContents_ = false;
}
