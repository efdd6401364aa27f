#include "core/cleanup/CleanupSelection.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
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

using KeyedPlace = std::pair<std::string_view, CleanupPlan::Place>;

/// How many bytes the texts share at their beginning, up to `most`.
std::size_t sharedLength(std::string_view a, std::string_view b, std::size_t most) {
    most = std::min({most, a.size(), b.size()});
    if (std::memcmp(a.data(), b.data(), most) == 0) return most;
    return static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(most), b.begin()).first - a.begin());
}

/// Sorts by the keys, and places with equal keys by themselves. Keys mostly share a long beginning, such as a home
/// folder, so the eight bytes after the `common` ones that all share, read as one number, settle most comparisons
/// without reading the texts.
template <class Before>
void sortByKeys(std::vector<KeyedPlace>& keyed, std::size_t common, const Before& before) {
    struct Lead {
        std::uint64_t bytes;
        std::size_t position;
    };
    std::vector<Lead> leads;
    leads.reserve(keyed.size());
    for (std::size_t position = 0; position < keyed.size(); ++position) {
        // Big-endian, and filled with zeros past the end, so that numbers compare as the bytes do.
        const std::string_view next = keyed[position].first.substr(common, 8);
        std::uint64_t bytes = 0;
        for (const char byte : next)
            bytes = bytes << 8 | static_cast<unsigned char>(byte);
        if (!next.empty()) bytes <<= 8 * (8 - next.size());
        leads.push_back({bytes, position});
    }
    std::ranges::sort(leads, [&](const Lead& a, const Lead& b) {
        if (a.bytes != b.bytes) return a.bytes < b.bytes;
        return before(keyed[a.position], keyed[b.position]);
    });
    std::vector<KeyedPlace> sorted;
    sorted.reserve(keyed.size());
    for (const Lead& lead : leads)
        sorted.push_back(std::move(keyed[lead.position]));
    keyed = std::move(sorted);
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
        [&](std::string_view path) { return isSelected(path); }, size);
}

bool CleanupSelection::operator==(const CleanupSelection& other) const {
    const auto sameItem = [&](const auto& entry) {
        const SharedItems::Shared* theirs = lookUp(other.byId_, entry.first);
        return theirs && (*theirs == entry.second || **theirs == *entry.second);
    };
    const auto idOf = [](const CleanupItem* item) -> const std::string& { return item->id; };
    // The folders follow from the chosen paths.
    const auto sameNamers = [&](const auto& entry) {
        const Known& ours = entry.second;
        if (!ours.isChosen()) return true;
        const Known* theirs = lookUp(other.byPath_, entry.first);
        return theirs && theirs->isChosen() && theirs->first->id == ours.first->id &&
               std::ranges::equal(theirs->others, ours.others, {}, idOf, idOf);
    };
    return byId_.size() == other.byId_.size() && chosenPaths_ == other.chosenPaths_ &&
           std::ranges::all_of(byPath_, sameNamers) && std::ranges::all_of(byId_, sameItem);
}

bool CleanupSelection::isSelected(const Finding& finding) const {
    return byId_.contains(finding.id) || (standsForOnePath(finding) && isSelected(finding.paths.front()));
}

bool CleanupSelection::isSelected(std::string_view path) const {
    const Known* known = lookUp(byPath_, path);
    return known && known->isChosen();
}

std::optional<std::string> CleanupSelection::selectedFolder(std::string_view containing) const {
    for (auto folder = CleanupPlan::parent(containing); folder; folder = CleanupPlan::parent(*folder))
        if (isSelected(*folder)) return std::string(*folder);
    return std::nullopt;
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
        byId_.reserve(byId_.size() + findings.size());
        // Room for a path and a folder above it for each.
        byPath_.reserve(byPath_.size() + 2 * findings.size());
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
    // Each text is hashed once, for the question and for the entry that may follow.
    std::optional<std::size_t> pathHash;
    if (standsForOnePath(finding)) {
        pathHash = ViewMap<Known>::hashOf(finding.paths.front());
        const auto known = byPath_.find(finding.paths.front(), *pathHash);
        if (known != byPath_.end() && known->second.isChosen()) return;
    }
    const std::size_t idHash = ViewMap<SharedItems::Shared>::hashOf(finding.id);
    if (byId_.find(finding.id, idHash) != byId_.end()) return;
    enter(std::make_shared<const CleanupItem>(CleanupItem::from(finding, source)), idHash, pathHash);
}

void CleanupSelection::enter(SharedItems::Shared shared, std::optional<std::size_t> idHash,
                             std::optional<std::size_t> pathHash) {
    const CleanupItem& item = *shared;
    // The keys view into the item, which the entry holds from now on.
    const auto [entry, isNew] =
        byId_.tryEmplace(item.id, idHash ? *idHash : ViewMap<SharedItems::Shared>::hashOf(item.id));
    if (isNew) entry->second = shared;
    if (item.action == CleanupAction::moveToTrash) {
        if (item.paths.empty()) ++pathless_;
        for (const std::string& path : item.paths) {
            const bool isFirst = &path == &item.paths.front();
            index(path, isFirst && pathHash ? *pathHash : ViewMap<Known>::hashOf(path), item);
        }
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
        if (standsForOnePath(finding) && isSelected(finding.paths.front())) paths.insert(finding.paths.front());
    }
    letGo(paths, size);
    settleOrder();
}

void CleanupSelection::forget(const StringSet& paths, const SizeOfPath& size) {
    StringSet gone;
    for (const auto& [path, known] : byPath_) {
        if (known.isChosen() && CleanupPlan::nearest(path, paths)) gone.emplace(path);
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
    const SharedItems::Shared item = std::move(found->second);
    byId_.erase(found);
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
    std::vector<SharedItems::Shared>& gone = leftovers().items;
    gone.reserve(gone.size() + std::min(ids.size(), before));
    gone_.reserve(std::min(ids.size(), before));
    for (const std::string_view id : ids) {
        if (const auto found = byId_.find(id); found != byId_.end()) {
            gone_.add(found->second.get());
            gone.push_back(std::move(found->second));
            byId_.erase(found);
        }
    }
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
    Leftovers& gone = leftovers();
    letGoOfIndex();
    keepAll(gone.places, inPlanOrder_);
    byPath_.reserve(pathCount);
    placedLater_.clear();
    chosenPaths_ = covering_ = repeats_ = pathless_ = 0;
}

/// Its keys may view into items that leave later, so it is never asked again, not even to be merged.
void CleanupSelection::letGoOfIndex() {
    leftovers().indexes.push_back(std::exchange(byPath_, {}));
}

CleanupSelection::Leftovers& CleanupSelection::leftovers() {
    if (!leftovers_) leftovers_ = std::make_shared<Leftovers>();
    return *leftovers_;
}

/// Keeps the order in which the remaining items name each path, so that the selection equals one changed item by item.
/// The paths still chosen move to a new index with the hashes they had, and the folders above them are made anew.
void CleanupSelection::reindex() {
    // The items that went are held among the leftovers, so the keys that view into them can still be read.
    const auto hasGone = [&](const CleanupItem* item) { return !isCurrent(item); };
    ViewMap<Known> kept;
    kept.reserve(byPath_.size());
    chosenPaths_ = covering_ = repeats_ = pathless_ = 0;
    for (auto entry = byPath_.begin(); entry != byPath_.end(); ++entry) {
        Known& known = entry->second;
        if (!known.isChosen()) continue;
        std::erase_if(known.others, hasGone);
        if (hasGone(known.first)) {
            known.first = known.others.empty() ? nullptr : known.others.front();
            if (!known.isChosen()) continue;
            known.others.erase(known.others.begin());
        }
        // The key may view into the copy of its own that the entry lets go of.
        const std::string_view path = ownPath(*known.first, entry->first);
        known.inside = 0;
        known.text = nullptr;
        repeats_ += known.others.size();
        kept.tryEmplace(path, byPath_.hashAt(entry)).first->second = std::move(known);
    }
    letGoOfIndex();
    byPath_ = std::move(kept);
    // The chosen paths come first; the folders above them are added after them.
    chosenPaths_ = byPath_.size();
    for (std::size_t position = 0; position < chosenPaths_; ++position)
        addInside(CleanupPlan::parent(byPath_.begin()[static_cast<std::ptrdiff_t>(position)].first));
    for (const auto& [id, item] : byId_)
        if (item->action == CleanupAction::moveToTrash && item->paths.empty()) ++pathless_;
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
        if (const Known* known = lookUp(byPath_, path); known && known->isChosen()) {
            ids.insert(known->first->id);
            for (const CleanupItem* other : known->others)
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

void CleanupSelection::index(const std::string& path, std::size_t hash, const CleanupItem& item) {
    Known& known = byPath_.tryEmplace(path, hash).first->second;
    if (known.isChosen()) {
        ++repeats_;
        known.others.push_back(&item);
        return;
    }
    known.first = &item;
    ++chosenPaths_;
    touch(path);
    if (known.inside > 0) ++covering_;
    addInside(CleanupPlan::parent(path));
}

/// Takes every name of the path by that item.
void CleanupSelection::unindex(const std::string& path, const CleanupItem& item) {
    const auto entry = byPath_.find(path);
    if (entry == byPath_.end() || !entry->second.isChosen()) return;
    Known& known = entry->second;
    const std::size_t before = known.names();
    std::erase(known.others, &item);
    if (known.first != &item) {
        repeats_ -= before - known.names();
        return;
    }
    if (!known.others.empty()) {
        known.first = known.others.front();
        known.others.erase(known.others.begin());
        repeats_ -= before - known.names();
        return release(path, ownPath(*known.first, path));
    }
    repeats_ -= before - 1;
    known.first = nullptr;
    --chosenPaths_;
    touch(path);
    if (known.inside > 0)
        --covering_;
    else
        byPath_.erase(entry);
    takeInside(CleanupPlan::parent(path));
    release(path, std::nullopt);
}

std::string_view CleanupSelection::ownPath(const CleanupItem& item, std::string_view path) {
    return *std::ranges::find(item.paths, path);
}

void CleanupSelection::addInside(std::optional<std::string_view> folder) {
    for (; folder; folder = CleanupPlan::parent(*folder)) {
        // Paths that come one after another mostly meet in the folder where the last walk ended, so it is tried
        // first. Its entry may have moved or gone since, which its key tells.
        auto entry = byPath_.begin() + static_cast<std::ptrdiff_t>(std::min(lastMeeting_, byPath_.size()));
        if (entry == byPath_.end() || entry->first != *folder) entry = byPath_.tryEmplace(*folder).first;
        Known& known = entry->second;
        if (++known.inside > 1) {
            lastMeeting_ = static_cast<std::size_t>(entry - byPath_.begin());
            return;
        }
        if (known.isChosen()) ++covering_;
        // Past a chosen path, the walk goes on in its text, so that the keys made above it view into that text and
        // are released with it; when the index is made anew it may come before the folders above it.
        folder = entry->first;
    }
}

void CleanupSelection::takeInside(std::optional<std::string_view> folder) {
    for (; folder; folder = CleanupPlan::parent(*folder)) {
        const auto entry = byPath_.find(*folder);
        if (--entry->second.inside > 0) return;
        if (entry->second.isChosen())
            --covering_;
        else
            byPath_.erase(entry);
    }
}

/// The keys that view into a path's text are those of the path itself and of the folders right above it, up to the
/// first that doesn't; those below it may have gone already.
void CleanupSelection::release(std::string_view text, std::optional<std::string_view> replacement) {
    std::shared_ptr<const std::string> copy;
    for (std::optional<std::string_view> path = text; path; path = CleanupPlan::parent(*path)) {
        const auto entry = byPath_.find(*path);
        if (entry == byPath_.end()) continue;
        if (entry->first.data() != text.data()) return;
        if (!replacement) {
            // One copy serves the folders above too.
            if (!copy) copy = std::make_shared<const std::string>(*path);
            entry->second.text = copy;
        }
        // The same text elsewhere, so the entry stays where its hash put it.
        entry->first = (replacement ? *replacement : std::string_view(*copy)).substr(0, path->size());
    }
}

void CleanupSelection::place(const SharedItems::Shared& item) {
    if (isOrdered_ && ++moves_ <= mostMoves) {
        CleanupPlan::Place placed(item);
        inPlanOrder_.insert(std::upper_bound(inPlanOrder_.begin(), inPlanOrder_.end(), placed), std::move(placed));
    } else {
        isOrdered_ = false;
        CleanupPlan::Place placed(item);
        const std::string_view key = placed.pathKey();
        // Measured while the text is fresh. Places that leave before the change ends leave it true of the rest.
        placedInCommon_ =
            placedLater_.empty() ? key.size() : sharedLength(placedLater_.front().first, key, placedInCommon_);
        placedLater_.emplace_back(key, std::move(placed));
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
    // It stays among the places, which hold it, until the change ends.
    gone_.add(item.get());
}

void CleanupSelection::GoneItems::reserve(std::size_t count) {
    if (2 * count <= slots_.size()) return;
    std::vector<const CleanupItem*> old =
        std::exchange(slots_, std::vector<const CleanupItem*>(std::bit_ceil(std::max<std::size_t>(2 * count, 64))));
    count_ = 0;
    for (const CleanupItem* item : old)
        if (item) add(item);
}

namespace {

std::size_t slotOf(const CleanupItem* item, std::size_t mask) {
    // The high half of the product mixes every bit of the address.
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(item) * 0x9e3779b97f4a7c15) >> 32) & mask;
}

} // namespace

void CleanupSelection::GoneItems::add(const CleanupItem* item) {
    reserve(count_ + 1);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = slotOf(item, mask);; slot = (slot + 1) & mask) {
        if (slots_[slot] == item) return;
        if (!slots_[slot]) {
            slots_[slot] = item;
            ++count_;
            return;
        }
    }
}

bool CleanupSelection::GoneItems::contains(const CleanupItem* item) const {
    if (count_ == 0) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = slotOf(item, mask);; slot = (slot + 1) & mask) {
        if (slots_[slot] == item) return true;
        if (!slots_[slot]) return false;
    }
}

void CleanupSelection::GoneItems::clear() {
    slots_ = {};
    count_ = 0;
}

/// Ends a change. The order keeps what stayed where it was: entries of items that have gone leave it, and the items
/// placed later are sorted among themselves and merged in.
void CleanupSelection::settleOrder() {
    if (hasGoneItems_) {
        std::vector<CleanupPlan::Place>& gone = leftovers().places;
        auto kept = inPlanOrder_.begin();
        for (auto place = inPlanOrder_.begin(); place != inPlanOrder_.end(); ++place) {
            if (!isCurrent(&place->item()))
                gone.push_back(std::move(*place));
            else if (kept++ != place)
                *std::prev(kept) = std::move(*place);
        }
        inPlanOrder_.erase(kept, inPlanOrder_.end());
    }
    if (!placedLater_.empty()) {
        // Sorted by the views of their first paths, which lie beside them, so that most comparisons touch nothing
        // else; the views stay where they are while the places move.
        std::vector<KeyedPlace>& keyed = placedLater_;
        // While no item went during the change, each one placed is still the one chosen under its id.
        if (hasGoneItems_) std::erase_if(keyed, [&](const auto& entry) { return !isCurrent(&entry.second.item()); });
        const auto before = [](const auto& a, const auto& b) {
            const int order = a.first.compare(b.first);
            return order != 0 ? order < 0 : a.second < b.second;
        };
        // Findings often come in the order of their paths already, and a look finds out soon when they don't.
        if (!std::ranges::is_sorted(keyed, before)) sortByKeys(keyed, placedInCommon_, before);
        std::vector<CleanupPlan::Place> added;
        added.reserve(keyed.size());
        for (auto& [key, place] : keyed)
            added.push_back(std::move(place));
        if (inPlanOrder_.empty()) {
            inPlanOrder_ = std::move(added);
        } else {
            std::vector<CleanupPlan::Place> merged;
            merged.reserve(inPlanOrder_.size() + added.size());
            std::merge(std::make_move_iterator(inPlanOrder_.begin()), std::make_move_iterator(inPlanOrder_.end()),
                       std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
                       std::back_inserter(merged));
            inPlanOrder_ = std::move(merged);
        }
    }
    placedLater_.clear();
    gone_.clear();
    hasGoneItems_ = false;
    isOrdered_ = true;
    moves_ = 0;
    if (touched_.size() >= mostTouched) return forgetTouches();
    // A change that touched nothing leaves the same state.
    if (touched_.size() == marks_.back().second) return;
    version_ = newVersion();
    marks_.emplace_back(version_, touched_.size());
}
