#include "platform/base/Observed.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

TEST(Observed, ABindingRunsOncePerTurnAndOnlyForRealChanges) {
    Observed<int> a = 1;
    Observed<int> b = 1;
    std::vector<int> seen;
    const Binding binding([&] { seen.push_back(a() + b()); });

    for (int value = 2; value <= 10'000; ++value)
        a = value;
    b = 5;
    Binding::flush();
    b = 5;
    Binding::flush();
    EXPECT_THAT(seen, ElementsAre(2, 10'005));
}

TEST(Observed, ABindingDependsOnWhatItReadLast) {
    Observed<bool> isShown = true;
    Observed<int> detail;
    Observed<int> aside;
    int runs = 0;
    const Binding binding([&] {
        ++runs;
        if (isShown()) detail();
        untracked([&] { aside(); });
    });

    isShown = false;
    Binding::flush();
    detail = 1;
    aside = 1;
    Binding::flush();
    EXPECT_EQ(runs, 2);
}

TEST(Observed, AnInnerBindingThatIsReplacedNeverSeesTheChange) {
    Observed<int> value;
    std::vector<std::pair<int, int>> seen;
    Binding inner;
    const Binding outer([&] { inner = Binding([&, madeFor = value()] { seen.emplace_back(madeFor, value()); }); });

    value = 1;
    Binding::flush();
    EXPECT_THAT(seen, ElementsAre(std::pair(0, 0), std::pair(1, 1)));
}

TEST(Observed, EitherSideMayGoFirst) {
    auto value = std::make_unique<Observed<int>>();
    int runs = 0;
    std::vector<Binding> bindings;
    for (int index = 0; index < 5; ++index)
        bindings.emplace_back([&] { runs += value->get(); });
    Binding selfEnding;
    selfEnding = Binding([&] {
        if (value->get()) selfEnding = {};
    });

    bindings.erase(bindings.begin() + 1, bindings.begin() + 3);
    *value = 1;
    bindings.pop_back();
    Binding::flush();
    EXPECT_EQ(runs, 2);
    value.reset();
}

TEST(Derived, IsWorkedOutOnDemandAndPassesChangesOn) {
    Observed<int> value = 1;
    int computations = 0;
    const Derived<int> doubled([&] { return ++computations, 2 * value(); });
    int seen = 0;
    const Binding binding([&] { seen = doubled() + doubled(); });

    value = 2;
    value = 3;
    EXPECT_EQ(doubled(), 6);
    Binding::flush();
    EXPECT_EQ(seen, 12);
    EXPECT_EQ(computations, 2);
}
