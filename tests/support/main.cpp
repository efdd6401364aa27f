#include "tests/support/ScratchHome.h"

#include <optional>

#include <gmock/gmock.h>

namespace {

/// Each test starts in a home of its own, in the system as it is: a test of another system's places asks for them
/// itself (tests/support/AppBundles.h).
class FreshHomeForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { home_.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { home_.reset(); }

    std::optional<ScratchHome> home_;
};

} // namespace

int main(int argumentCount, char** arguments) {
    testing::InitGoogleMock(&argumentCount, arguments);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeForEachTest);
    return RUN_ALL_TESTS();
}
