#include "platform/system/UserPlaces.h"
#include "tests/support/ScratchHome.h"

#include <optional>

#include <gmock/gmock.h>

namespace {

/// Each test starts in a home of its own, where apps are bundles as on a Mac, so that the engines that read them are
/// tried whole; a test of what this system reads says otherwise.
class FreshHomeForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        home_.emplace();
        UserPlaces::pretendAppBundles(true);
    }
    void OnTestEnd(const testing::TestInfo&) override { home_.reset(); }

    std::optional<ScratchHome> home_;
};

} // namespace

int main(int argumentCount, char** arguments) {
    testing::InitGoogleMock(&argumentCount, arguments);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeForEachTest);
    return RUN_ALL_TESTS();
}
