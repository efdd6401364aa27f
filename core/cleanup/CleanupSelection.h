#pragma once

#include "core/cleanup/CleanupItem.h"
#include "core/cleanup/CleanupPlan.h"
#include "core/cleanup/ViewTable.h"
#include "platform/base/Collections.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

/// The user's current choice of things to clean. Each change takes time in proportion to what it touches.
class CleanupSelection {
public:
    /// Hashed by views into texts that outlive them.
    template <class Mapped>
    using ViewMap = ViewTable<Mapped>;

    /// The chosen items by id, each keyed by a view of its own id. An item never changes: a change of the selection
    /// replaces it, so that plans and copies of the selection share it.
    const ViewMap<SharedItems::Shared>& items() const { return byId_; }
    bool isEmpty() const { return byId_.empty(); }
    /// How many different paths the items would move to the Trash.
    std::size_t pathCount() const { return chosenPaths_; }

    /// What will really be cleaned: `CleanupPlan::effective` of the items. It shares those that it keeps whole.
    SharedItems plan(const SizeOfPath& size) const;

    /// Whether the finding is chosen, or another item already takes its only path.
    bool isSelected(const Finding& finding) const;
    /// Whether an item would move exactly this path to the Trash.
    bool isSelected(std::string_view path) const;
    /// The nearest chosen folder above a path.
    std::optional<std::string> selectedFolder(std::string_view containing) const;

    /// Adds the findings that allow it and aren't selected yet, each as `prepared` changes it, where it does.
    /// `source` is the title of the screen.
    void select(const std::vector<Finding>& findings, const std::string& source,
                const std::function<std::optional<Finding>(const Finding&)>& prepared = {});
    /// The same for findings that stay where they are, such as those of a report.
    void select(std::span<const Finding* const> findings, const std::string& source,
                const std::function<std::optional<Finding>(const Finding&)>& prepared = {});
    void selectOne(const Finding& finding, const std::string& source);
    /// Removes the findings. One with a single path also takes that path out of every other item.
    void deselect(const std::vector<Finding>& findings, const SizeOfPath& size);
    void deselect(std::span<const Finding* const> findings, const SizeOfPath& size);
    /// Lets go of every chosen path that is one of these or lies inside one.
    void forget(const StringSet& paths, const SizeOfPath& size);

    void remove(std::string_view id);
    void removeAll(const std::function<bool(const CleanupItem&)>& where);
    void removeAll();

    /// Equal items, wherever they lie.
    bool operator==(const CleanupSelection& other) const;

    /// Names the state that the last change left, and no other: copies share it until one of them changes.
    std::uint64_t version() const { return version_; }
    /// The ids of the items that came or went and the paths that came to be chosen or stopped being chosen, since the
    /// state of that version; repeats may occur. None when that state is not one this selection went through lately.
    /// Whether a finding is selected changes only with its id or its only path.
    std::optional<std::span<const std::string>> touchedSince(std::uint64_t version) const;

    /// What bulk changes let go of, held for the caller to free, on another thread if it likes: freeing tens of
    /// thousands of entries takes longer than the change itself. None after a change that touched few items.
    struct Leftovers;
    std::shared_ptr<Leftovers> takeLeftovers() { return std::exchange(leftovers_, nullptr); }

private:
    /// A path to be moved to the Trash, or a folder that such paths lie in, or both. Its key views into the text of an
    /// item that names it or a path inside it, or else into a copy of its own.
    struct Known {
        /// The items that name the path, in the order they came; none while it isn't chosen.
        const CleanupItem* first = nullptr;
        std::vector<const CleanupItem*> others;
        /// One for each chosen path right inside it, and one for each folder right inside it that such paths lie in.
        std::size_t inside = 0;
        std::shared_ptr<const std::string> text;

        bool isChosen() const { return first != nullptr; }
        std::size_t names() const { return isChosen() ? 1 + others.size() : 0; }
    };

public:
    struct Leftovers {
        std::vector<SharedItems::Shared> items;
        std::vector<ViewMap<Known>> indexes;
        std::vector<CleanupPlan::Place> places;
    };

private:
    void add(CleanupItem item);
    /// Makes the item chosen under its id, which no item holds yet. The hashes, where given, are those of its id and of
    /// its first path.
    void enter(SharedItems::Shared shared, std::optional<std::size_t> idHash = {},
               std::optional<std::size_t> pathHash = {});
    void addIfNew(const Finding& finding, const std::string& source);
    void take(std::string_view id);
    /// The same for many: beyond a quarter of the items, the index of paths is mended in one pass.
    void takeAll(const std::vector<std::string_view>& ids);
    /// Makes what is known of the paths anew from `byId_`, after items left it without being unindexed.
    void reindex();
    void clearIndex();
    /// Hands the whole index of paths over to the leftovers, and leaves it empty.
    void letGoOfIndex();
    void letGo(const StringSet& paths, const SizeOfPath& size);
    /// These change `byPath_`, and with it what is known of how its paths overlap. The path is one of the item's own.
    void index(const std::string& path, std::size_t hash, const CleanupItem& item);
    void unindex(const std::string& path, const CleanupItem& item);
    /// The item's own text of a path that it names.
    static std::string_view ownPath(const CleanupItem& item, std::string_view path);
    /// Counts one more, or one less, right inside the folder, and so on up as far as a folder comes or goes.
    void addInside(std::optional<std::string_view> folder);
    void takeInside(std::optional<std::string_view> folder);
    /// Makes the keys that view into the text of a path, which is about to go, view into `replacement`, the same path,
    /// or else into a copy.
    void release(std::string_view text, std::optional<std::string_view> replacement);
    bool overlaps() const { return covering_ > 0 || repeats_ > 0 || pathless_ > 0; }
    /// Each change keeps the order by moving a few entries, or else, when it touches many items, sweeps out those that
    /// went and merges in those that came, sorted once at its end.
    void place(const SharedItems::Shared& item);
    void unplace(const SharedItems::Shared& item);
    void settleOrder();
    /// Whether the item is the one chosen under its id, while a change is under way.
    bool isCurrent(const CleanupItem* item) const { return !gone_.contains(item); }
    /// Notes a key for `touchedSince`, unless this change has touched too much to list.
    void touch(std::string_view key);
    void forgetTouches();

    ViewMap<SharedItems::Shared> byId_;
    /// Each path to be moved to the Trash, with the items that name it, and each folder that such paths lie in, at any
    /// depth. A change walks up only as far as it adds or removes a folder.
    ViewMap<Known> byPath_;
    std::size_t chosenPaths_ = 0;
    /// Where in `byPath_` the last walk up from a path that came met a folder already known.
    std::size_t lastMeeting_ = 0;
    /// The items of `byId_` in the plan's order, so that a plan needs no sort.
    std::vector<CleanupPlan::Place> inPlanOrder_;
    /// While no item takes a path from another, the plan is every item as it is, and a tick costs no walk through all
    /// of them. For that, these count the paths in `byPath_` that others lie inside, the names of a path beyond its
    /// first, and the items to be moved that name no path.
    std::size_t covering_ = 0;
    std::size_t repeats_ = 0;
    std::size_t pathless_ = 0;
    /// While a change is under way: whether `inPlanOrder_` is still kept, and how many entries it has moved; once it
    /// isn't, whether it holds items that have gone, and the items that it doesn't hold yet.
    bool isOrdered_ = true;
    std::size_t moves_ = 0;
    bool hasGoneItems_ = false;
    /// Each beside the view of its first path, which decides most of the order: made while the item is fresh, and
    /// sorted with few looks into the items.
    std::vector<std::pair<std::string_view, CleanupPlan::Place>> placedLater_;
    /// How many bytes at their beginning all those views share.
    std::size_t placedInCommon_ = 0;
    /// The items that went during a change but may still be named by the order or the index, known by their addresses
    /// alone, so that sweeping them out reads no item. Until the change ends each is still held, by the order or by the
    /// leftovers, so no new item can take its address.
    class GoneItems {
    public:
        void reserve(std::size_t count);
        void add(const CleanupItem* item);
        bool contains(const CleanupItem* item) const;
        void clear();

    private:
        std::vector<const CleanupItem*> slots_;
        std::size_t count_ = 0;
    };
    GoneItems gone_;

    Leftovers& leftovers();
    std::shared_ptr<Leftovers> leftovers_;

    std::uint64_t version_ = 0;
    /// What the changes since the oldest state in `marks_` touched, and for each state since, where its changes end.
    std::vector<std::string> touched_;
    std::vector<std::pair<std::uint64_t, std::size_t>> marks_{{0, 0}};
};
