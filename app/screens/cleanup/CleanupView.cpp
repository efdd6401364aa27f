#include "app/screens/cleanup/CleanupView.h"

#include "app/components/Components.h"
#include "app/model/SnapshotNotification.h"
#include "app/screens/cleanup/ReviewChecks.h"
#include "app/screens/cleanup/ReviewRows.h"
#include "app/screens/cleanup/ReviewTexts.h"
#include "core/cleanup/SelectionTally.h"
#include "core/text/Format.h"
#include "platform/ui/ArrowFocus.h"

#include <unordered_set>

using namespace ui;

namespace {

enum class ReviewScope { selected, all };

template <class Element>
using Groups = Memo<std::vector<Review::Group<Element>>>;

/// The state of the screen, and the two lists as the filter leaves them. Only the list in view is worked out.
struct ReviewState {
    explicit ReviewState(AppModel* model)
        : model(model),
          shownItems([model, text = search] { return Review::groups(model->selectionState(), searchWords(text())); }),
          shownSuggestions(
              [model, text = search] { return Review::groups(model->sharedSuggestions(), searchWords(text())); }) {}

    AppModel* model;
    State<std::string> search;
    State<ReviewScope> scope{ReviewScope::selected};
    State<std::vector<CleanupItem>> coveringFolders;
    Groups<CleanupItem> shownItems;
    Groups<Suggestion> shownSuggestions;
};

// The two trimming actions look at the whole selection, also at the items that lie inside a chosen folder.

void keepOnlyMatching(const ReviewState& state) {
    const auto words = searchWords(state.search());
    state.model->deselectAll([&](const CleanupItem& item) { return !Review::matches(words, item); });
}

void removeMatching(const ReviewState& state) {
    const auto words = searchWords(state.search());
    state.coveringFolders.set(Review::coveringFolders(state.model->selection(), words));
    state.model->deselectAll([&](const CleanupItem& item) { return Review::matches(words, item); });
}

/// The findings stay where the shared list of suggestions keeps them, so none is copied.
void setMatchingSelected(const ReviewState& state, bool selected) {
    const auto groups = state.shownSuggestions();
    for (const auto& group : groups) {
        std::vector<const Suggestion*> suggestions;
        for (const auto& suggestion : *group.entries)
            if (state.model->selection->isSelected(*suggestion->finding) != selected)
                suggestions.push_back(&*suggestion);
        state.model->setSelected(suggestions, selected, group.source);
    }
}

/// How the suggestions shown stand in the selection: the rows that are chosen, and the items that aren't. One item may
/// be suggested in two rows (an old disk image among the junk and among the large files): a row that repeats the item
/// of an earlier one is counted with it.
struct MatchCounts {
    std::int64_t chosenRows = 0;
    std::int64_t unchosenItems = 0;
    bool operator==(const MatchCounts&) const = default;
};

/// What the selection of a finding is known by: its only path, or else its id.
std::string_view itemKey(const Finding& finding) {
    return finding.paths.size() == 1 ? std::string_view(finding.paths.front()) : std::string_view(finding.id);
}

/// While the suggestions shown stay the same, it follows what each change touched.
Memo<MatchCounts> matchCounts(const ReviewState& state) {
    struct Followed {
        std::vector<Review::Group<Suggestion>> shown;
        SelectionTally tally;
        std::vector<std::size_t> repeats; ///< The positions of rows whose item an earlier row has.
    };
    const auto followed = std::make_shared<std::optional<Followed>>();
    const auto entriesOf = [](const std::vector<Review::Group<Suggestion>>& groups) {
        return mapped(groups, [](const auto& group) { return group.entries.get(); });
    };
    return Memo([=] {
        const auto& shown = state.shownSuggestions();
        if (!*followed || entriesOf((*followed)->shown) != entriesOf(shown)) {
            std::vector<const Finding*> findings;
            for (const auto& group : shown)
                for (const auto& suggestion : *group.entries)
                    findings.push_back(suggestion->finding.get());
            std::vector<std::size_t> repeats;
            std::unordered_set<std::string_view> keys;
            for (std::size_t position = 0; position < findings.size(); ++position)
                if (!keys.insert(itemKey(*findings[position])).second) repeats.push_back(position);
            followed->emplace(shown, SelectionTally(std::move(findings), /*indexNow=*/false), std::move(repeats));
        }
        Followed& now = **followed;
        now.tally.follow(state.model->selection());
        const auto chosen = static_cast<std::int64_t>(now.tally.chosenCount());
        const auto unchosenRepeats =
            std::ranges::count_if(now.repeats, [&](std::size_t position) { return !now.tally.isChosen(position); });
        return MatchCounts{chosen, std::ssize(now.tally.findings()) - chosen - unchosenRepeats};
    });
}

Dialog coveringQuestion(AppModel* model, const std::vector<CleanupItem>& folders) {
    const auto removeFolders = [model, ids = mapped(folders, &CleanupItem::id)] {
        for (const std::string& id : ids)
            model->deselect(id);
    };
    return {.title = "Some matches are inside selected folders",
            .message = Review::coveringMessage(folders),
            .buttons = {{"Remove the Folders Too", removeFolders}, {"Keep Them", {}, Role::cancel}}};
}

std::string counted(const std::string& title, std::int64_t count) {
    return title + " (" + Format::count(count) + ")";
}

View TrimButtons(const ReviewState& state) {
    const auto matching = [=] { return Review::entryCount(state.shownItems()); };
    const auto hasNoMatch = [=] { return state.search->empty() || matching() == 0; };
    return Row{
        .spacing = 10,
        .items = {
            Button("Keep Only Matching", [=] { keepOnlyMatching(state); })
                .help("Remove everything that doesn't match the filter from the cleanup")
                .disabled([=] { return hasNoMatch() || matching() == std::ssize(state.model->selectionState()); }),
            Button([=] { return counted("Remove Matching", matching()); }, [=] { removeMatching(state); })
                .disabled(hasNoMatch),
        }};
}

View ExtendButtons(const ReviewState& state) {
    const Memo counts = matchCounts(state);
    const auto selected = [=] { return counts().chosenRows; };
    const auto unselected = [=] { return counts().unchosenItems; };
    const auto help = [=] {
        return state.search->empty() ? "Type something to filter first" : "Add every matching item to the cleanup";
    };
    return Row{.spacing = 10,
               .items = {
                   Button([=] { return counted("Select All Matching", unselected()); },
                          [=] { setMatchingSelected(state, true); })
                       .help(help)
                       .disabled([=] { return state.search->empty() || unselected() == 0; }),
                   Button("Deselect Matching", [=] { setMatchingSelected(state, false); }).disabled([=] {
                       return selected() == 0;
                   }),
               }};
}

View FilterBar(const ReviewState& state) {
    const auto selectedTitle = [=] { return counted("Selected", std::ssize(state.model->selectionState())); };
    return Row{
        .spacing = 10,
        .items = {
            SearchField("Filter, e.g. node_modules or Chrome", state.search),
            Picker<ReviewScope>("Show", state.scope,
                                {{ReviewScope::selected, selectedTitle}, {ReviewScope::all, "All suggestions"}},
                                PickerStyle::segmented)
                .fixedSize(),
            Spacer(),
            Switch(state.scope,
                   [=](ReviewScope scope) {
                       return (scope == ReviewScope::selected ? TrimButtons(state) : ExtendButtons(state)).fixedSize();
                   }),
        }};
}

View GroupHeader(std::string title, LiveText totals) {
    return Row{.items = {Text(title).headline().elide(), Spacer(), Text(totals).secondary().tabular()}}.padding(14);
}

/// A card for each group, with a `row` for each entry in view.
template <class Element, class Key>
View GroupCards(AppModel* model, Groups<Element> groups, Key key,
                View (*row)(AppModel*, Item<Review::Entry<Element>>)) {
    const auto card = [=](Item<Review::Group<Element>> group) {
        const auto totals = [=] {
            return Format::items(std::ssize(*group->entries)) + " · " + Format::bytes(group->bytes);
        };
        const auto entryRow = [=](Item<Review::Entry<Element>> entry) { return row(model, entry); };
        const View rows = ArrowFocus(LazyColumn({[=] { return group->entries; }, key, entryRow}, 0, 46));
        return Card(Column{.spacing = 0, .items = {GroupHeader(group->source, totals), Divider(), rows}}, 0);
    };
    return ForEach({groups, &Review::Group<Element>::source, card});
}

View SelectedList(const ReviewState& state) {
    const auto nothingSelected = [] {
        return EmptyState("tray", "Nothing selected",
                          "Tick items on any screen — or switch to “All suggestions” above and search, e.g. "
                          "“node_modules” — then remove them from here.")
            .height(300);
    };
    const auto nothingMatches = [=] {
        return EmptyState(
                   "magnifyingglass", [=] { return "Nothing selected matches “" + state.search() + "”"; },
                   "Switch to “All suggestions” to find and add matching items.")
            .height(260);
    };
    const auto empty = [=] {
        return If([=] { return state.model->selectionState().empty(); }, nothingSelected, nothingMatches);
    };
    const auto cards = [=] {
        const auto key = [](const Review::Entry<CleanupItem>& item) { return item->id; };
        return GroupCards<CleanupItem>(state.model, state.shownItems, key, CleanupItemRow);
    };
    return If([=] { return state.shownItems->empty(); }, empty, cards);
}

View SuggestionList(const ReviewState& state) {
    const auto title = [=] {
        return state.search->empty() ? "No suggestions" : "Nothing matches “" + state.search() + "”";
    };
    const auto empty = [=] {
        return EmptyState("magnifyingglass", title,
                          "Suggestions come from the Developer, Caches & Junk, Apps and Large & Old Files screens.")
            .height(260);
    };
    const auto cards = [=] {
        const auto key = [](const Review::Entry<Suggestion>& suggestion) { return suggestion->finding->id; };
        return GroupCards<Suggestion>(state.model, state.shownSuggestions, key, SuggestionRow);
    };
    return If([=] { return state.shownSuggestions->empty(); }, empty, cards);
}

View ReviewPage(const ReviewState& state, const ReviewChecks& checks) {
    Column page{.spacing = 16};
    page.items.push_back(PageHeader("Review Cleanup",
                                    "Everything selected will be moved to the Trash. Nothing is deleted until you "
                                    "empty the Trash, and you can put items back from History."));
    appendAll(page.items, ReviewNotices(state.model, checks));
    page.items.push_back(FilterBar(state));
    page.items.push_back(Switch(state.scope, [=](ReviewScope scope) {
        return scope == ReviewScope::selected ? SelectedList(state) : SuggestionList(state);
    }));
    return pageStyle(page);
}

} // namespace

View CleanupView(AppModel* model) {
    const ReviewState state(model);
    const ReviewChecks checks(model);
    const Bound<bool> asksAboutFolders([=] { return !state.coveringFolders->empty(); },
                                       [=](bool) { state.coveringFolders.set({}); });
    const auto searchSuggestions = [=](const std::string& text) {
        state.scope.set(ReviewScope::all);
        state.search.set(text);
    };
    return Column{.spacing = 0, .items = {Scroll(ReviewPage(state, checks)), ReviewFooter(model, checks)}}
        .effect([=] { model->checkProgramsUsingSelection(/*again=*/false); })
        .keep(std::make_shared<SnapshotObserver>(SnapshotNotification::snapshotReviewSearch, searchSuggestions))
        .dialog(asksAboutFolders, [=] { return coveringQuestion(model, state.coveringFolders()); });
}
