#include "core/cleanup/CleanupSelection.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <set>

namespace {

/// Such a finding is the same choice as any other that names its path.
bool standsForOnePath(const Finding& finding) {
    return finding.paths.size() == 1 && finding.action == CleanupAction::moveToTrash;
}

std::vector<const Finding*> pointersTo(const std::vector<Finding>& findings) {
    return mapped(findings, [](const Finding& finding) { return &finding; });
}

/// Beyond this many items touched by one change, sorting them all once costs less than moving entries for each.
constexpr std::size_t mostMoves = 16;

/// Beyond this many keys, one who follows the changes had better look at everything again.
constexpr std::size_t mostTouched = 2048;

/// Moves every entry of `from` into `into`, which costs nothing while `into` is empty, and leaves `from` empty.
template <class Container>
void keepAll(Container& into, Container& from) {
    if (into.empty())
        into.swap(from);
    else if constexpr (requires { into.merge(from); })
        into.merge(from);
    else
        into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

/// Grows a hashed container to hold that many entries without growing again. Its own `reserve` also shrinks one that
/// is larger, which costs a pass over every entry.
template <class Map>
void makeRoom(Map& map, std::size_t count) {
    if (static_cast<float>(count) > static_cast<float>(map.bucket_count()) * map.max_load_factor()) map.reserve(count);
}

/// Every state of every selection gets a number of its own.
std::uint64_t newVersion() {
    static std::atomic<std::uint64_t> last = 0;
    return ++last;
}

} // namespace

SharedItems CleanupSelection::plan(const SizeOfPath& size) const {
    if (!overlaps()) return SharedItems(mapped(inPlanOrder_, &CleanupPlan::Place::shared));
    return CleanupPlan::effectiveInOrder(
        mapped(inPlanOrder_, [](const CleanupPlan::Place& place) { return &place.shared(); }),
        [&](std::string_view path) { return byPath_.contains(path); }, size);
}

bool CleanupSelection::operator==(const CleanupSelection& other) const {
    const auto sameItem = [&](const auto& entry) {
        const SharedItems::Shared* theirs = lookUp(other.byId_, entry.first);
        return theirs && (*theirs == entry.second || **theirs == *entry.second);
    };
    const auto idOf = [](const CleanupItem* item) -> const std::string& { return item->id; };
    const auto sameNamers = [&](const auto& entry) {
        const Namers* theirs = lookUp(other.byPath_, entry.first);
        const Namers& ours = entry.second;
        return theirs && theirs->first->id == ours.first->id &&
               std::ranges::equal(theirs->others, ours.others, {}, idOf, idOf);
    };
    return byId_.size() == other.byId_.size() && byPath_.size() == other.byPath_.size() &&
           std::ranges::all_of(byPath_, sameNamers) && std::ranges::all_of(byId_, sameItem);
}

bool CleanupSelection::isSelected(const Finding& finding) const {
    return byId_.contains(finding.id) || (standsForOnePath(finding) && isSelected(finding.paths.front()));
}

bool CleanupSelection::isSelected(std::string_view path) const {
    return byPath_.contains(path);
}

std::optional<std::string> CleanupSelection::selectedFolder(std::string_view containing) const {
    return std::optional<std::string>(CleanupPlan::nearest(CleanupPlan::parent(containing), byPath_));
}

void CleanupSelection::select(const std::vector<Finding>& findings, const std::string& source,
                              const std::function<std::optional<Finding>(const Finding&)>& prepared) {
    select(pointersTo(findings), source, prepared);
}

void CleanupSelection::select(std::span<const Finding* const> findings, const std::string& source,
                              const std::function<std::optional<Finding>(const Finding&)>& prepared) {
    // Those that follow the changes would look at everything again after so many, whether or not all were new.
    if (findings.size() >= mostTouched) touched_.resize(mostTouched);
    if (findings.size() > mostMoves) {
        makeRoom(byId_, byId_.size() + findings.size());
        makeRoom(byPath_, byPath_.size() + findings.size());
        makeRoom(folders_, folders_.size() + findings.size());
    }
    for (const Finding* pointer : findings) {
        const Finding& given = *pointer;
        // Each one is let go of before the next is made, which keeps the memory in use small and warm.
        const std::optional<Finding> made = prepared ? prepared(given) : std::nullopt;
        addIfNew(made ? *made : given, source);
    }
    settleOrder();
}

void CleanupSelection::selectOne(const Finding& finding, const std::string& source) {
    addIfNew(finding, source);
    settleOrder();
}

/// The same as `add` for a finding that allows selection and isn't selected.
void CleanupSelection::addIfNew(const Finding& finding, const std::string& source) {
    if (!finding.allowsSelection) return;
    if (standsForOnePath(finding) && byPath_.contains(finding.paths.front())) return;
    if (byId_.contains(finding.id)) return;
    enter(std::make_shared<const CleanupItem>(CleanupItem::from(finding, source)));
}

void CleanupSelection::enter(SharedItems::Shared shared) {
    const CleanupItem& item = *shared;
    // The keys view into the item, which the entry holds from now on.
    byId_.emplace(item.id, shared);
    if (item.action == CleanupAction::moveToTrash) {
        if (item.paths.empty()) ++pathless_;
        for (const std::string& path : item.paths)
            index(path, item);
    }
    touch(item.id);
    place(shared);
}

void CleanupSelection::deselect(const std::vector<Finding>& findings, const SizeOfPath& size) {
    deselect(pointersTo(findings), size);
}

void CleanupSelection::deselect(std::span<const Finding* const> findings, const SizeOfPath& size) {
    takeAll(mapped(findings, [](const Finding* finding) { return std::string_view(finding->id); }));
    StringSet paths;
    for (const Finding* pointer : findings) {
        const Finding& finding = *pointer;
        // A path that no item names any more has nothing left to let go of.
        if (standsForOnePath(finding) && byPath_.contains(finding.paths.front())) paths.insert(finding.paths.front());
    }
    letGo(paths, size);
    settleOrder();
}

void CleanupSelection::forget(const StringSet& paths, const SizeOfPath& size) {
    StringSet gone;
    for (const auto& [path, namers] : byPath_) {
        if (CleanupPlan::nearest(path, paths)) gone.emplace(path);
    }
    letGo(gone, size);
    settleOrder();
}

void CleanupSelection::remove(std::string_view id) {
    take(id);
    settleOrder();
}

void CleanupSelection::take(std::string_view id) {
    const auto found = byId_.find(id);
    if (found == byId_.end()) return;
    touch(id);
    unplace(found->second);
    // Held until its paths no longer view into it.
    const SharedItems::Shared item = std::move(byId_.extract(found).mapped());
    if (item->action != CleanupAction::moveToTrash) return;
    if (item->paths.empty()) --pathless_;
    for (const std::string& path : item->paths)
        unindex(path, *item);
}

void CleanupSelection::takeAll(const std::vector<std::string_view>& ids) {
    if (ids.size() <= mostMoves || ids.size() * 4 < byId_.size()) {
        for (const std::string_view id : ids)
            take(id);
        return;
    }
    const std::size_t before = byId_.size();
    std::vector<ViewMap<SharedItems::Shared>::node_type>& gone = leftovers().items;
    gone.reserve(gone.size() + std::min(ids.size(), before));
    for (const std::string_view id : ids)
        if (const auto found = byId_.find(id); found != byId_.end()) gone.push_back(byId_.extract(found));
    if (byId_.size() == before) return;
    touched_.resize(mostTouched); // Too many to list.
    if (byId_.empty()) return clearIndex();
    isOrdered_ = false;
    hasGoneItems_ = true;
    reindex();
}

/// Once no item is left, nothing needs to be looked up to know that no path is chosen.
void CleanupSelection::clearIndex() {
    // The next change is likely to be as large, so room is kept for as many entries.
    const std::size_t pathCount = byPath_.size();
    const std::size_t folderCount = folders_.size();
    Leftovers& gone = leftovers();
    keepAll(gone.allPaths, byPath_);
    keepAll(gone.folders, folders_);
    keepAll(gone.places, inPlanOrder_);
    makeRoom(byPath_, pathCount);
    makeRoom(folders_, folderCount);
    placedLater_.clear();
    covering_ = repeats_ = pathless_ = 0;
}

CleanupSelection::Leftovers& CleanupSelection::leftovers() {
    if (!leftovers_) leftovers_ = std::make_shared<Leftovers>();
    return *leftovers_;
}

/// Keeps the order in which the remaining items name each path, so that the selection equals one changed item by item.
void CleanupSelection::reindex() {
    Leftovers& gone = leftovers();
    // The items that went are held among the leftovers, so the keys that view into them can still be read.
    const auto hasGone = [&](const CleanupItem* item) {
        const SharedItems::Shared* current = lookUp(byId_, item->id);
        return !current || current->get() != item;
    };
    std::vector<ViewMap<Namers>::node_type> rekeyed;
    for (auto entry = byPath_.begin(); entry != byPath_.end();) {
        Namers& namers = entry->second;
        std::erase_if(namers.others, hasGone);
        if (!hasGone(namers.first)) {
            ++entry;
            continue;
        }
        ViewMap<Namers>::node_type node = byPath_.extract(entry++);
        if (node.mapped().others.empty()) {
            gone.paths.push_back(std::move(node));
            continue;
        }
        Namers& left = node.mapped();
        left.first = left.others.front();
        left.others.erase(left.others.begin());
        // The folders are made anew below, so only the entry itself takes the new view.
        node.key() = ownPath(*left.first, node.key());
        rekeyed.push_back(std::move(node));
    }
    for (ViewMap<Namers>::node_type& node : rekeyed)
        byPath_.insert(std::move(node));
    const std::size_t folderCount = folders_.size();
    keepAll(gone.folders, folders_);
    makeRoom(folders_, folderCount);
    covering_ = repeats_ = pathless_ = 0;
    for (const auto& [id, item] : byId_)
        if (item->action == CleanupAction::moveToTrash && item->paths.empty()) ++pathless_;
    makeRoom(folders_, byPath_.size());
    for (const auto& [path, namers] : byPath_) {
        repeats_ += namers.size() - 1;
        for (auto folder = CleanupPlan::parent(path); folder; folder = CleanupPlan::parent(*folder))
            if (++folders_.try_emplace(*folder).first->second.count > 1) break;
    }
    for (const auto& [path, namers] : byPath_)
        if (folders_.contains(path)) ++covering_;
}

void CleanupSelection::removeAll(const std::function<bool(const CleanupItem&)>& where) {
    std::vector<std::string_view> ids;
    for (const auto& [id, item] : byId_) {
        if (where(*item)) ids.push_back(id);
    }
    takeAll(ids);
    settleOrder();
}

void CleanupSelection::removeAll() {
    *this = {};
    forgetTouches();
}

std::optional<std::span<const std::string>> CleanupSelection::touchedSince(std::uint64_t version) const {
    const auto mark = std::ranges::find(marks_, version, &std::pair<std::uint64_t, std::size_t>::first);
    if (mark == marks_.end()) return std::nullopt;
    return std::span(touched_).subspan(mark->second);
}

void CleanupSelection::touch(std::string_view key) {
    if (touched_.size() < mostTouched) touched_.emplace_back(key);
}

void CleanupSelection::forgetTouches() {
    version_ = newVersion();
    touched_.clear();
    marks_ = {{version_, 0}};
}

void CleanupSelection::add(CleanupItem item) {
    take(item.id);
    enter(std::make_shared<const CleanupItem>(std::move(item)));
}

/// Each item is rebuilt once, however many of its paths go.
void CleanupSelection::letGo(const StringSet& paths, const SizeOfPath& size) {
    std::set<std::string> ids;
    for (const std::string& path : paths) {
        if (const auto entry = byPath_.find(path); entry != byPath_.end()) {
            ids.insert(entry->second.first->id);
            for (const CleanupItem* other : entry->second.others)
                ids.insert(other->id);
        }
    }
    for (const std::string& id : ids) {
        const SharedItems::Shared item = byId_.at(id);
        std::vector<std::string> kept;
        std::ranges::copy_if(item->paths, std::back_inserter(kept),
                             [&](const std::string& path) { return !paths.contains(path); });
        take(id);
        if (!kept.empty()) add(CleanupPlan::reduced(*item, std::move(kept), size));
    }
}

void CleanupSelection::index(const std::string& path, const CleanupItem& item) {
    const auto [entry, isNew] = byPath_.try_emplace(path, Namers{.first = &item});
    if (isNew) {
        touch(path);
        addToFolders(entry->first);
        return;
    }
    ++repeats_;
    entry->second.others.push_back(&item);
}

/// Takes every name of the path by that item.
void CleanupSelection::unindex(const std::string& path, const CleanupItem& item) {
    const auto entry = byPath_.find(path);
    if (entry == byPath_.end()) return;
    Namers& namers = entry->second;
    const std::size_t before = namers.size();
    std::erase(namers.others, &item);
    const bool wasFirst = namers.first == &item;
    if (!wasFirst) {
        repeats_ -= before - namers.size();
        return;
    }
    if (!namers.others.empty()) {
        namers.first = namers.others.front();
        namers.others.erase(namers.others.begin());
        repeats_ -= before - namers.size();
        return rekey(entry);
    }
    repeats_ -= before - 1;
    touch(path);
    // The key views into the item's path, which outlives the entry.
    const std::string_view key = entry->first;
    byPath_.erase(entry);
    removeFromFolders(key);
}

std::string_view CleanupSelection::ownPath(const CleanupItem& item, std::string_view path) {
    return *std::ranges::find(item.paths, path);
}

void CleanupSelection::rekey(ViewMap<Namers>::iterator entry) {
    const std::string_view from = entry->first;
    auto node = byPath_.extract(entry);
    node.key() = ownPath(*node.mapped().first, from);
    const std::string_view to = node.key();
    byPath_.insert(std::move(node));
    repointFolders(from, to, CleanupPlan::parent(from));
}

void CleanupSelection::addToFolders(std::string_view path) {
    if (folders_.contains(path)) ++covering_;
    for (auto folder = CleanupPlan::parent(path); folder; folder = CleanupPlan::parent(*folder)) {
        const auto known = folders_.try_emplace(*folder).first;
        if (++known->second.count > 1) return;
        if (byPath_.contains(*folder)) ++covering_;
    }
}

void CleanupSelection::removeFromFolders(std::string_view path) {
    if (folders_.contains(path)) --covering_;
    for (auto folder = CleanupPlan::parent(path); folder; folder = CleanupPlan::parent(*folder)) {
        const auto known = folders_.find(*folder);
        if (--known->second.count > 0) return repointFolders(path, std::nullopt, *folder);
        folders_.erase(known);
        if (byPath_.contains(*folder)) --covering_;
    }
}

/// The folders whose keys view into a path's text are those right above it, up to the first that doesn't.
void CleanupSelection::repointFolders(std::string_view from, std::optional<std::string_view> to,
                                      std::optional<std::string_view> folder) {
    for (; folder; folder = CleanupPlan::parent(*folder)) {
        const auto known = folders_.find(*folder);
        if (known->first.data() != from.data()) return;
        auto node = folders_.extract(known);
        if (to) {
            node.key() = to->substr(0, folder->size());
        } else {
            node.mapped().text = std::make_shared<const std::string>(*folder);
            node.key() = *node.mapped().text;
        }
        folders_.insert(std::move(node));
    }
}

void CleanupSelection::place(const SharedItems::Shared& item) {
    if (isOrdered_ && ++moves_ <= mostMoves) {
        CleanupPlan::Place placed(item);
        inPlanOrder_.insert(std::upper_bound(inPlanOrder_.begin(), inPlanOrder_.end(), placed), std::move(placed));
    } else {
        isOrdered_ = false;
        placedLater_.push_back(item);
    }
}

void CleanupSelection::unplace(const SharedItems::Shared& item) {
    if (isOrdered_ && ++moves_ <= mostMoves) {
        const auto found = std::lower_bound(inPlanOrder_.begin(), inPlanOrder_.end(), CleanupPlan::Place(item));
        if (found != inPlanOrder_.end() && found->shared() == item) {
            inPlanOrder_.erase(found);
            return;
        }
    }
    isOrdered_ = false;
    hasGoneItems_ = true;
}

bool CleanupSelection::isCurrent(const SharedItems::Shared& item) const {
    const SharedItems::Shared* current = lookUp(byId_, item->id);
    return current && *current == item;
}

/// Ends a change. The order keeps what stayed where it was: entries of items that have gone leave it, and the items
/// placed later are sorted among themselves and merged in.
void CleanupSelection::settleOrder() {
    if (hasGoneItems_) {
        std::vector<CleanupPlan::Place>& gone = leftovers().places;
        auto kept = inPlanOrder_.begin();
        for (auto place = inPlanOrder_.begin(); place != inPlanOrder_.end(); ++place) {
            if (!isCurrent(place->shared()))
                gone.push_back(std::move(*place));
            else if (kept++ != place)
                *std::prev(kept) = std::move(*place);
        }
        inPlanOrder_.erase(kept, inPlanOrder_.end());
    }
    if (!placedLater_.empty()) {
        // Sorted by the views of their first paths, which lie beside them, so that most comparisons touch nothing
        // else; the views stay where they are while the places move.
        std::vector<std::pair<std::string_view, CleanupPlan::Place>> keyed;
        keyed.reserve(placedLater_.size());
        for (const SharedItems::Shared& item : placedLater_) {
            // While no item went during the change, each one placed is still the one chosen under its id.
            if (hasGoneItems_ && !isCurrent(item)) continue;
            CleanupPlan::Place place(item);
            const std::string_view key = place.pathKey();
            keyed.emplace_back(key, std::move(place));
        }
        std::ranges::sort(keyed, [](const auto& a, const auto& b) {
            const int order = a.first.compare(b.first);
            return order != 0 ? order < 0 : a.second < b.second;
        });
        std::vector<CleanupPlan::Place> added;
        added.reserve(keyed.size());
        for (auto& [key, place] : keyed)
            added.push_back(std::move(place));
        std::vector<CleanupPlan::Place> merged;
        merged.reserve(inPlanOrder_.size() + added.size());
        std::merge(std::make_move_iterator(inPlanOrder_.begin()), std::make_move_iterator(inPlanOrder_.end()),
                   std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
                   std::back_inserter(merged));
        inPlanOrder_ = std::move(merged);
    }
    placedLater_.clear();
    hasGoneItems_ = false;
    isOrdered_ = true;
    moves_ = 0;
    if (touched_.size() >= mostTouched) return forgetTouches();
    // A change that touched nothing leaves the same state.
    if (touched_.size() == marks_.back().second) return;
    version_ = newVersion();
    marks_.emplace_back(version_, touched_.size());
}
