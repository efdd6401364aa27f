#include "core/cleanup/CleanupSearch.h"
#include "core/cleanup/CleanupSelection.h"
#include "core/cleanup/SelectionTally.h"
#include "platform/base/Unicode.h"
#include "tests/core/cleanup/CleanupFixtures.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <map>
#include <random>
#include <set>

using testing::ElementsAre;

namespace {

Finding finding(std::string id, Texts paths, std::int64_t bytes = 300) {
    return Finding::make({.id = std::move(id), .paths = std::move(paths), .bytes = bytes});
}

const SizeOfPath noSizes = [](const std::string&) { return std::nullopt; };
const SizeOfPath fiveEach = [](const std::string&) { return 5; };

TEST(CleanupSelection, SkipsWhatIsTakenOrCannotBeChosen) {
    CleanupSelection selection;
    const Finding sameAsB = finding("b", {"/x/b"});
    selection.select({finding("ab", {"/x/a", "/x/b"}), finding("ab", {"/y"}), sameAsB, finding("empty", {})}, "Junk");

    ASSERT_EQ(selection.items().size(), 1u);
    EXPECT_EQ(selection.items().at("ab")->source, "Junk");
    EXPECT_TRUE(selection.isSelected(sameAsB));
    EXPECT_FALSE(selection.isSelected("/y"));
    EXPECT_EQ(selection.selectedFolder("/x/a/deep/er"), "/x/a");
    EXPECT_EQ(selection.selectedFolder("/x/a"), std::nullopt);

    selection.removeAll([](const CleanupItem& item) { return item.source == "Junk"; });
    EXPECT_EQ(selection, CleanupSelection());
}

TEST(CleanupSelection, UntickingAPathShrinksTheItemsThatNameIt) {
    for (const auto& [size, bytes] : {std::pair{noSizes, 200}, {fiveEach, 10}}) {
        CleanupSelection selection;
        selection.select({finding("abc", {"/x/a", "/x/b", "/x/c"})}, "");
        selection.deselect({finding("b", {"/x/b"})}, size);
        EXPECT_THAT(selection.items().at("abc")->paths, ElementsAre("/x/a", "/x/c"));
        EXPECT_EQ(selection.items().at("abc")->bytes, bytes);
        EXPECT_FALSE(selection.isSelected("/x/b"));
    }
}

TEST(CleanupSelection, ForgetsWhatLayInsideCleanedFoldersButNotTheTrashItem) {
    CleanupSelection selection;
    Finding trash = finding("trash", {"/x/t"});
    trash.action = CleanupAction::emptyTrash;
    selection.select({finding("1", {"/x/a", "/xy/a", "/x/c/d"}), finding("2", {"/x"}), trash}, "");
    selection.forget({"/x"}, noSizes);

    EXPECT_EQ(selection.items().size(), 2u);
    EXPECT_THAT(selection.items().at("1")->paths, ElementsAre("/xy/a"));
    EXPECT_TRUE(selection.isSelected(trash));
    EXPECT_FALSE(selection.isSelected("/x/t"));
}

TEST(CleanupSelection, AnItemIsSizedOnceHoweverManyOfItsPathsGo) {
    Texts paths;
    for (int number = 0; number < 100; ++number)
        paths.push_back((number % 2 ? "/x/" : "/y/") + std::to_string(number));
    CleanupSelection selection;
    selection.select({finding("many", paths)}, "");
    int questions = 0;
    selection.forget({"/x"}, [&](const std::string&) { return ++questions; });
    EXPECT_EQ(questions, 50);
}

TEST(CleanupPlan, TakesEachPathOnceAndHandsOnTheAppsOfDroppedChoices) {
    const auto plan = CleanupPlan::effective(
        {
            {.id = "inner", .paths = {"/x/y/z"}, .bundleIDs = {"own", "other"}},
            {.id = "second", .paths = {"/b", "/c", "/c"}, .bytes = 90},
            {.id = "trash", .paths = {"/x/t"}, .action = CleanupAction::emptyTrash},
            {.id = "outer", .paths = {"/x"}, .bytes = 1, .bundleIDs = {"own"}},
            {.id = "first", .paths = {"/b"}},
            {.id = "root", .paths = {"/"}},
        },
        noSizes);

    ASSERT_THAT(mapped(plan, &CleanupItem::id), ElementsAre("root", "first", "second", "outer", "trash"));
    EXPECT_THAT(plan[2].paths, ElementsAre("/c"));
    EXPECT_EQ(plan[2].bytes, 30);
    EXPECT_THAT(plan[3].bundleIDs, ElementsAre("own", "other"));
    EXPECT_EQ(plan[3].bytes, 1);
}

TEST(CleanupPlan, SharesTheChosenItemsThatItKeepsWholeAndChangesOthersInCopies) {
    CleanupSelection selection;
    selection.select({Finding::make({.id = "outer", .paths = {"/x"}, .bundleIDs = {"own"}}),
                      Finding::make({.id = "inner", .paths = {"/x/y"}, .bundleIDs = {"other"}}),
                      finding("whole", {"/w"}), finding("twice", {"/t", "/t"})},
                     "");
    const SharedItems plan = selection.plan(noSizes);

    ASSERT_THAT(mapped(plan, &CleanupItem::id), ElementsAre("twice", "whole", "outer"));
    EXPECT_EQ(plan.shared(1), selection.items().at("whole"));
    EXPECT_THAT(plan[0].paths, ElementsAre("/t"));
    EXPECT_THAT(plan[2].bundleIDs, ElementsAre("own", "other"));
    EXPECT_THAT(selection.items().at("twice")->paths, ElementsAre("/t", "/t"));
    EXPECT_THAT(selection.items().at("outer")->bundleIDs, ElementsAre("own"));

    const CleanupSelection copy = selection;
    EXPECT_EQ(copy.items().at("whole"), selection.items().at("whole"));
    EXPECT_EQ(copy.plan(noSizes), plan);
}

/// The plan worked out step by step from its rules, without any of the shortcuts of the real one.
std::vector<CleanupItem> plainPlan(std::vector<CleanupItem> items, const SizeOfPath& size) {
    const auto firstPath = [](const CleanupItem& item) {
        return Unicode::nfc(item.paths.empty() ? "" : item.paths[0]);
    };
    std::ranges::stable_sort(items, [&](const CleanupItem& a, const CleanupItem& b) {
        if (firstPath(a) != firstPath(b)) return firstPath(a) < firstPath(b);
        return Unicode::nfc(a.id) < Unicode::nfc(b.id);
    });
    std::set<std::string, std::less<>> trashed;
    for (const CleanupItem& item : items) {
        if (item.action == CleanupAction::moveToTrash) trashed.insert(item.paths.begin(), item.paths.end());
    }
    std::vector<CleanupItem> plan;
    std::map<std::string, std::size_t, std::less<>> claimed;
    std::vector<std::pair<std::string, Texts>> dropped;
    for (const CleanupItem& item : items) {
        if (item.action == CleanupAction::emptyTrash) {
            plan.push_back(item);
            continue;
        }
        Texts kept;
        for (const std::string& path : item.paths) {
            bool covered = false;
            for (auto folder = CleanupPlan::parent(path); folder && !covered; folder = CleanupPlan::parent(*folder))
                covered = trashed.contains(*folder);
            if (covered || claimed.contains(path) || std::ranges::count(kept, path) > 0) {
                if (!item.bundleIDs.empty()) dropped.emplace_back(path, item.bundleIDs);
            } else {
                kept.push_back(path);
            }
        }
        if (kept.empty()) continue;
        for (const std::string& path : kept)
            claimed[path] = plan.size();
        plan.push_back(kept.size() == item.paths.size() ? item : CleanupPlan::reduced(item, kept, size));
    }
    for (const auto& [path, ids] : dropped) {
        std::optional<std::string_view> claim = path;
        while (claim && !claimed.contains(*claim))
            claim = CleanupPlan::parent(*claim);
        if (!claim) continue;
        Texts& own = plan[claimed.find(*claim)->second].bundleIDs;
        for (const std::string& id : ids) {
            if (std::ranges::count(own, id) == 0) own.push_back(id);
        }
    }
    return plan;
}

TEST(CleanupPlan, ASelectionPlansWhatItsItemsWouldAfterEveryChange) {
    // Folders inside folders, odd slashes, and names whose canonical order differs from that of their bytes. Then
    // paths of which few lie inside others, so that most plans take no path from any item.
    const Texts nested{"/a",          "/a/b",          "/a/b/c",         "/a/b/",    "/a//b/d", "/ab",  "/caf\u00e9",
                       "/cafe\u0301", "/cafe\u0301/x", "/caf\u00e9/x/y", "/e\u0301", "/f",      "/f/g", "/"};
    Texts apart{"/q/r/s", "/q"};
    for (int number = 0; number < 60; ++number)
        apart.push_back("/p/" + std::to_string(number));
    const SizeOfPath someSizes = [](const std::string& path) -> std::optional<std::int64_t> {
        return path.size() % 3 == 0 ? std::nullopt : std::optional<std::int64_t>(path.size());
    };
    std::mt19937 random(7);
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    Texts paths;
    const auto someFinding = [&] {
        Finding chosen{.id = "id" + std::to_string(pick(30)), .bytes = 900};
        for (std::size_t count = pick(10) == 0 ? 0 : 1 + pick(3); count > 0; --count)
            chosen.paths.push_back(paths[pick(paths.size())]);
        for (const char* id : {"app.one", "app.two"})
            if (pick(3) == 0) chosen.bundleIDs.push_back(id);
        if (pick(12) == 0) chosen.action = CleanupAction::emptyTrash;
        return Finding::make(std::move(chosen));
    };

    for (int round = 0; round < 80; ++round) {
        paths = round % 2 ? apart : nested;
        CleanupSelection selection;
        for (int step = 0; step < 30; ++step) {
            switch (pick(8)) {
            case 0:
            case 1: selection.select({someFinding(), someFinding()}, "Junk"); break;
            case 6: {
                std::vector<Finding> many;
                for (int count = 0; count < 25; ++count)
                    many.push_back(someFinding());
                selection.select(many, "Apps");
                break;
            }
            case 7: selection.removeAll([&](const CleanupItem&) { return pick(3) > 0; }); break;
            case 2: selection.deselect({someFinding()}, someSizes); break;
            case 3: selection.forget({paths[pick(paths.size())]}, someSizes); break;
            case 4: selection.remove("id" + std::to_string(pick(30))); break;
            default: {
                const CleanupSelection copy = selection;
                selection = CleanupSelection(copy);
                selection = copy;
            }
            }
            std::vector<CleanupItem> items;
            for (const auto& [id, item] : selection.items())
                items.push_back(*item);
            const auto expected = plainPlan(items, someSizes);
            ASSERT_EQ(selection.plan(someSizes), expected) << "round " << round << ", step " << step;
            ASSERT_EQ(CleanupPlan::effective(items, someSizes), expected) << "round " << round << ", step " << step;
        }
    }
}

TEST(CleanupSelection, KnowsItsPathsAndFoldersAsItsItemsSayAfterEveryChange) {
    // Items that share paths and lie inside each other, so that the item whose text a path is known by often goes
    // while others still name it; each step may also carry on with a copy, whose original is then gone.
    const Texts paths{"/a", "/a/b", "/a/b/c", "/a/b/c/d", "/a/e", "/a//b/f", "/g/h", "/g/h/i", "/g/j"};
    Texts asked = paths;
    appendAll(asked, Texts{"/a/b/c/d/x", "/a/e/y", "/g", "/g/j/z"});
    std::mt19937 random(5);
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto someFinding = [&] {
        Texts chosen;
        for (std::size_t count = 1 + pick(3); count > 0; --count)
            chosen.push_back(paths[pick(paths.size())]);
        return finding("id" + std::to_string(pick(12)), chosen);
    };
    const auto someFindings = [&](std::size_t count) {
        std::vector<Finding> many;
        while (many.size() < count)
            many.push_back(someFinding());
        return many;
    };

    for (int round = 0; round < 60; ++round) {
        auto selection = std::make_unique<CleanupSelection>();
        for (int step = 0; step < 40; ++step) {
            switch (pick(7)) {
            case 0: selection->select(someFindings(1 + pick(3)), "Junk"); break;
            case 1: {
                // Many at once, at times in the order of their paths already.
                std::vector<Finding> many = someFindings(20);
                if (pick(2) == 0) std::ranges::sort(many, {}, [](const Finding& each) { return each.paths.front(); });
                selection->select(many, "Junk");
                break;
            }
            case 2: selection->deselect(someFindings(1), fiveEach); break;
            case 3: selection->forget({paths[pick(paths.size())]}, fiveEach); break;
            case 4: selection->remove("id" + std::to_string(pick(12))); break;
            case 5: selection->removeAll([&](const CleanupItem&) { return pick(2) == 0; }); break;
            default: selection = std::make_unique<CleanupSelection>(*selection);
            }
            std::set<std::string, std::less<>> named;
            for (const auto& [id, item] : selection->items())
                named.insert(item->paths.begin(), item->paths.end());
            const std::string where = fmt::format("round {}, step {}", round, step);
            ASSERT_EQ(selection->pathCount(), named.size()) << where;
            for (const std::string& path : asked) {
                ASSERT_EQ(selection->isSelected(path), named.contains(path)) << where << ", " << path;
                const auto folder = CleanupPlan::nearest(CleanupPlan::parent(path), named);
                ASSERT_EQ(selection->selectedFolder(path), folder) << where << ", " << path;
            }
            std::vector<CleanupItem> items;
            for (const auto& [id, item] : selection->items())
                items.push_back(*item);
            ASSERT_EQ(selection->plan(fiveEach), plainPlan(items, fiveEach)) << where;
        }
    }
}

TEST(CleanupSelection, ABulkChangeLeavesWhatChangesOneByOneWould) {
    // Many findings over a few nested folders, so that items share paths and lie inside each other.
    std::mt19937 random(11);
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto somePath = [&] {
        std::string path = "/d";
        for (std::size_t depth = pick(4); depth > 0; --depth)
            path += "/" + std::to_string(pick(4));
        return path;
    };
    std::vector<Finding> findings;
    for (int number = 0; number < 300; ++number) {
        Texts paths;
        for (std::size_t count = pick(8) == 0 ? 0 : 1 + pick(2); count > 0; --count)
            paths.push_back(somePath());
        findings.push_back(finding("f" + std::to_string(number), paths));
    }
    const auto planOf = [](const CleanupSelection& selection) {
        std::vector<CleanupItem> items;
        for (const auto& [id, item] : selection.items())
            items.push_back(*item);
        return plainPlan(items, fiveEach);
    };
    // One by one, a shrunk item names its paths after the others, so the two agree on the items alone.
    const auto itemsOf = [](const CleanupSelection& selection) {
        std::map<std::string, CleanupItem> items;
        for (const auto& [id, item] : selection.items())
            items.emplace(id, *item);
        return items;
    };

    for (int round = 0; round < 20; ++round) {
        CleanupSelection bulk;
        bulk.select(findings, "Junk");
        ASSERT_EQ(bulk.plan(fiveEach), planOf(bulk)) << "round " << round;
        CleanupSelection single = bulk;
        // Every fourth round lets go of everything, and then chooses it all again at once.
        const bool dropsAll = round % 4 == 0;
        std::vector<Finding> dropped;
        std::ranges::copy_if(findings, std::back_inserter(dropped),
                             [&](const Finding&) { return dropsAll || pick(4) > 0; });
        const CleanupSelection before = bulk;
        bulk.deselect(dropped, fiveEach);
        for (const Finding& each : dropped)
            single.deselect({each}, fiveEach);
        // What it let go of is handed over whole, and handing it over leaves the selection as it is.
        const auto leftovers = bulk.takeLeftovers();
        ASSERT_TRUE(leftovers);
        EXPECT_EQ(leftovers->items.size(), std::ranges::count_if(dropped, [&](const Finding& each) {
                      return before.items().contains(each.id);
                  }));
        EXPECT_FALSE(bulk.takeLeftovers());
        ASSERT_EQ(itemsOf(bulk), itemsOf(single)) << "round " << round;
        ASSERT_EQ(bulk.plan(fiveEach), planOf(bulk)) << "round " << round;
        if (dropsAll) {
            ASSERT_TRUE(bulk.isEmpty());
            ASSERT_EQ(bulk.pathCount(), 0u);
            ASSERT_TRUE(std::ranges::none_of(findings, [&](const Finding& each) { return bulk.isSelected(each); }));
            bulk.select(findings, "Junk");
            for (const Finding& each : findings)
                single.selectOne(each, "Junk");
            ASSERT_EQ(itemsOf(bulk), itemsOf(single)) << "round " << round;
            ASSERT_EQ(bulk.plan(fiveEach), planOf(bulk)) << "round " << round;
        }

        // What is known of the folders must hold for the changes that follow, one at a time.
        for (int step = 0; step < 40; ++step) {
            const Finding& some = findings[pick(findings.size())];
            if (pick(2) == 0) {
                bulk.selectOne(some, "Apps");
                single.selectOne(some, "Apps");
            } else {
                bulk.deselect({some}, fiveEach);
                single.deselect({some}, fiveEach);
            }
            ASSERT_EQ(itemsOf(bulk), itemsOf(single)) << "round " << round << ", step " << step;
            ASSERT_EQ(bulk.plan(fiveEach), planOf(bulk)) << "round " << round << ", step " << step;
        }
        bulk.removeAll([&](const CleanupItem&) { return pick(3) > 0; });
        ASSERT_EQ(bulk.plan(fiveEach), planOf(bulk)) << "round " << round;
    }
}

TEST(CleanupSelection, WhatIsKnownOfAFolderOutlivesTheItemsInsideItAfterABulkChange) {
    // A chosen folder that came after a path inside it, so that a bulk change makes the index anew from the inner path
    // first, and then the inner item goes on its own. The sanitizer sees a folder known by the text of an item gone.
    std::vector<Finding> others;
    for (int number = 0; number < 20; ++number)
        others.push_back(finding("o" + std::to_string(number), {"/o/" + std::to_string(number)}));
    CleanupSelection selection;
    selection.select({finding("inner", {"/x/a/b/c"}), finding("outer", {"/x/a"})}, "");
    selection.select(others, "");
    selection.deselect(others, fiveEach);
    selection.remove("inner");
    const auto leftovers = selection.takeLeftovers();
    EXPECT_FALSE(selection.isSelected("/x"));
    EXPECT_EQ(selection.selectedFolder("/x/a/b"), "/x/a");
    selection.select({finding("beside", {"/x/d"})}, "");
    selection.remove("outer");
    EXPECT_TRUE(selection.isSelected("/x/d"));
    EXPECT_EQ(selection.selectedFolder("/x/d/e"), "/x/d");
    EXPECT_EQ(selection.pathCount(), 1u);
}

TEST(SelectionTally, FollowingTheChangesCountsWhatCountingAgainWould) {
    // Findings that share ids and paths, folders and their contents, and some that other findings' items take.
    std::mt19937 random(5);
    const auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto somePath = [&] {
        return "/t/" + std::to_string(pick(3)) + (pick(2) ? "/" + std::to_string(pick(6)) : "");
    };
    std::vector<Finding> findings;
    for (int number = 0; number < 400; ++number) {
        Texts paths;
        for (std::size_t count = pick(6) == 0 ? 2 : 1; count > 0; --count)
            paths.push_back(somePath());
        findings.push_back(finding("f" + std::to_string(number % 150), paths, 1 + number));
    }
    const auto somePick = [&](std::size_t most) {
        std::vector<Finding> some;
        for (std::size_t count = 1 + pick(most); count > 0; --count)
            some.push_back(findings[pick(findings.size())]);
        return some;
    };
    std::vector<const Finding*> listed;
    for (std::size_t position = 0; position < findings.size(); position += 2)
        listed.push_back(&findings[position]);

    SelectionTally tallies[] = {SelectionTally(listed, /*indexNow=*/false), SelectionTally(listed, /*indexNow=*/true)};
    CleanupSelection selection;
    CleanupSelection other;
    other.select(somePick(40), "Apps");
    for (int step = 0; step < 600; ++step) {
        switch (pick(10)) {
        case 0: selection.select(somePick(3), "Junk"); break;
        case 1: selection.select(somePick(300), "Junk"); break;
        case 2: selection.deselect(somePick(3), fiveEach); break;
        case 3: selection.deselect(somePick(200), fiveEach); break;
        case 4: selection.forget({somePath()}, fiveEach); break;
        case 5: selection.remove("f" + std::to_string(pick(150))); break;
        case 6: selection.removeAll([&](const CleanupItem&) { return pick(4) == 0; }); break;
        case 7:
            pick(20) == 0 ? selection.removeAll() : selection.selectOne(findings[pick(findings.size())], "Junk");
            break;
        case 8: std::swap(selection, other); break;
        default: selection.deselect({findings[pick(findings.size())]}, fiveEach);
        }
        for (SelectionTally& tally : tallies) {
            tally.follow(selection);
            std::size_t count = 0;
            std::int64_t bytes = 0;
            for (std::size_t position = 0; position < listed.size(); ++position) {
                const bool isSelected = selection.isSelected(*listed[position]);
                ASSERT_EQ(tally.isChosen(position), isSelected) << "step " << step << ", " << listed[position]->id;
                count += isSelected;
                bytes += isSelected ? listed[position]->bytes : 0;
            }
            ASSERT_EQ(tally.chosenCount(), count) << "step " << step;
            ASSERT_EQ(tally.chosenBytes(), bytes) << "step " << step;
        }
    }
}

TEST(CleanupPlan, ParentsNeverReachTheRoot) {
    EXPECT_EQ(CleanupPlan::parent("/a/b//c/"), "/a/b");
    EXPECT_EQ(CleanupPlan::parent("/a/b"), "/a");
    for (const char* path : {"/a", "//a", "/", "", "a", "a/b"})
        EXPECT_EQ(CleanupPlan::parent(path), std::nullopt);
}

TEST(CleanupSearch, WordsMatchInsideTextsButOnlyWholePathComponents) {
    const auto matches = [](Texts words) { return CleanupSearch::matches(words, {"App Caches"}, {"/me/Library/x"}); };
    EXPECT_TRUE(matches({}));
    EXPECT_TRUE(matches({"cache", "library"}));
    EXPECT_FALSE(matches({"cache", "brary"}));

    // Letter case never counts, in ASCII or beyond it; a word with a space may span two texts.
    const struct {
        Texts words;
        std::string_view title;
        std::string path;
        bool matches;
    } cases[] = {
        {{"caches"}, "APP CACHES", "/x", true},
        {{"library"}, "t", "/me/LIBRARY/x", true},
        {{"ibrar"}, "t", "/me/LIBRARY/x", false},
        {{"été"}, "Photos d’ÉTÉ", "/x", true},
        {{"été"}, "t", "/me/ÉTÉ/x", true},
        {{"été"}, "t", "/me/ÉTÉS/x", false},
        {{"xl"}, "t", "/me/XL", true},
        {{"b c"}, "a b", "/x", false},
        // Beyond ASCII, a word found in the bytes as they are is found, and one that only lower-casing shows is too.
        {{"render"}, "ÉTÉ RENDER", "/x", true},
        {{"render"}, "t", "/ÉTÉ/Render", true},
        {{"render"}, "t", "/ÉTÉ/Renders", false},
        {{"été"}, "été", "/x", true},
        {{"été"}, "t", "/Été/été", true},
        {{"k"}, "\u212A", "/x", true},
        {{"k"}, "t", "/\u212A/x", true},
        {{"i\u0307"}, "\u0130", "/x", true},
        {{"été"}, "ete\u0301", "/x", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(CleanupSearch::matches(row.words, {row.title}, {row.path}), row.matches) << row.title << row.path;
    EXPECT_TRUE(CleanupSearch::matches({"b c"}, {"a B", "C d"}, {}));
    EXPECT_FALSE(CleanupSearch::matches({"bc"}, {"a B", "C d"}, {}));
}

} // namespace
