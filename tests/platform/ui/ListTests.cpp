#include "platform/ui/Ui.h"
#include "tests/support/ui/Driver.h"

#include <gmock/gmock.h>

using namespace ui;
using testing::ElementsAre;

namespace {

struct Entry {
    int id = 0;
    std::string title;

    bool operator==(const Entry&) const = default;
};

std::vector<Entry> numbered(int count) {
    std::vector<Entry> entries;
    for (int id = 0; id < count; ++id)
        entries.push_back({id, "Row " + std::to_string(id)});
    return entries;
}

View plainRow(const Entry& entry) {
    return Text(entry.title).fillWidth().height(30);
}

TEST(Lists, RowsAreUpdatedInPlaceAndKeepTheFocus) {
    for (const bool isLazy : {false, true}) {
        State<std::vector<Entry>> entries(numbered(3));
        int made = 0;
        const auto row = [&](Item<Entry> entry) {
            ++made;
            return Button([=] { return entry->title; }, [] {});
        };
        Driver driver([&] {
            return Scroll(isLazy ? LazyColumn({entries, &Entry::id, row}) : ForEach({entries, &Entry::id, row}));
        });
        driver.press("Tab");
        entries.set({{2, "Row 2"}, {7, "New"}, {0, "Renamed"}});
        EXPECT_THAT(driver.texts(), ElementsAre("Row 2", "New", "Renamed"));
        EXPECT_EQ(driver.focused(), "Renamed");
        EXPECT_EQ(made, 4);
    }
}

TEST(Lists, TabStaysInTheListWhenTheFocusedRowGoes) {
    State<std::vector<Entry>> entries(numbered(2));
    const auto row = [](const Entry& entry) { return Button(entry.title, [] {}); };
    Driver driver([&] { return Column{.items = {Button("Above", [] {}), ForEach({entries, &Entry::id, row})}}; });
    driver.press("Tab");
    driver.press("Tab");
    entries.set({{1, "Row 1"}});
    driver.press("Tab");
    EXPECT_EQ(driver.focused(), "Row 1");
}

TEST(Lists, ARemovedRowsGettersNeverRunAgain) {
    State<std::vector<Entry>> entries(numbered(3));
    const auto row = [=](const Entry& entry) {
        return Text([=] { return entries->at(static_cast<std::size_t>(entry.id)).title; });
    };
    Driver driver([=] { return Scroll(LazyColumn({entries, &Entry::id, row})); });
    driver.settle();
    entries.set(numbered(1));
    EXPECT_THAT(driver.texts(), ElementsAre("Row 0"));
}

TEST(Lists, OnlyRowsInViewExistAlsoInNestedColumns) {
    const auto many = std::make_shared<std::vector<Entry>>(numbered(200'000));
    int made = 0;
    const auto card = [&](const Entry& group) {
        const auto row = [&made, group](const Entry& entry) {
            ++made;
            return plainRow({0, group.title + "/" + entry.title});
        };
        return Column{.items = {Text(group.title), LazyColumn({[=] { return many; }, &Entry::id, row})}}
            .padding(10)
            .background(Colors::control, 12);
    };
    Driver driver([&] { return Scroll(LazyColumn({[] { return numbered(2); }, &Entry::id, card}, 16)); });
    EXPECT_TRUE(driver.shows("Row 0/Row 0"));
    for (int time = 0; time < 3; ++time)
        driver.press("End");
    EXPECT_LE(driver.frame("Row 1/Row 199999").bottom(), 680);
    EXPECT_LT(driver.texts().size(), 40u);
    EXPECT_LT(made, 200);
}

TEST(Lists, ScrollingUpThroughUnseenRowsOfOtherHeightsDoesNotJump) {
    const auto row = [](const Entry& entry) {
        return Text(entry.title).height(entry.id < 30 ? 30 : 20 + entry.id % 5 * 15);
    };
    Driver driver([=] { return Scroll(LazyColumn({[] { return numbered(1000); }, &Entry::id, row})); });
    driver.scrollAt({50, 50}, 20'000);
    for (int step = 0; step < 10; ++step) {
        const std::string watched = driver.texts().at(3);
        const double before = driver.frame(watched).y;
        driver.scrollAt({50, 50}, -90);
        EXPECT_EQ(driver.frame(watched).y, before + 90);
    }
}

TEST(Lists, TabWalksThroughRowsThatDoNotExistYet) {
    Driver driver(
        [] {
            return Scroll(LazyColumn({[] { return numbered(100); }, &Entry::id,
                                      [](const Entry& entry) { return Button(entry.title, [] {}); }}));
        },
        {200, 100});
    for (int time = 0; time < 30; ++time)
        driver.press("Tab");
    EXPECT_EQ(driver.focused(), "Row 29");
}

TEST(Lists, SelectsByPointerAndKeyboard) {
    State<Keys> selection;
    std::vector<std::string> activated;
    Driver driver([&] {
        return List{
            .rows = {[] { return numbered(5000); }, &Entry::id, &plainRow},
            .selection = selection,
            .onActivate = [&](const std::string& key) { activated.push_back(key); },
            .menu = [](const Keys& keys) { return std::vector<MenuItem>{{std::to_string(keys.size()) + " chosen"}}; }};
    });
    driver.click("Row 1");
    driver.clickAt(driver.frame("Row 3").center(), "Shift");
    driver.clickAt(driver.frame("Row 2").center(), "Ctrl");
    EXPECT_THAT(selection(), ElementsAre("1", "3"));
    driver.rightClick("Row 3");
    EXPECT_THAT(driver.menuItems(), ElementsAre("2 chosen"));
    driver.closeMenu();

    driver.doubleClick("Row 4");
    driver.press("End");
    driver.press("Up");
    driver.press("Return");
    EXPECT_THAT(activated, ElementsAre("4", "4998"));
    EXPECT_LE(driver.frame("Row 4999").bottom(), 680);

    selection.set({"2500"});
    EXPECT_TRUE((Rect{0, 0, 1000, 680}.contains(driver.frame("Row 2500").center())));
}

TEST(Lists, ATableAlignsItsCellsAndAsksForSorting) {
    State<SortOrder> sort;
    Driver driver([=] {
        return Table{.columns = {{.title = "Name"},
                                 {.title = "Size", .width = 90, .align = Align::trailing, .descendingFirst = true}},
                     .sort = sort,
                     .list = {.rows = {[] { return numbered(2); }, &Entry::id,
                                       [](const Entry& entry) {
                                           return Cells({Text(entry.title), Text(entry.id ? "1 GB" : "100 MB")});
                                       }}}};
    });
    EXPECT_EQ(driver.frame("1 GB").right(), driver.frame("100 MB").right());
    EXPECT_EQ(driver.frame("1 GB").right(), driver.frame("Size").right());
    driver.click("Size");
    EXPECT_EQ(sort(), (SortOrder{1, true}));
    driver.click("Size");
    EXPECT_EQ(sort(), (SortOrder{1, false}));
}

} // namespace
