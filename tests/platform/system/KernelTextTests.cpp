#include "platform/system/linux/MemoryAccounting.h"
#include "platform/system/linux/Procfs.h"

#include <gmock/gmock.h>

namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;

std::string meminfo(int availableKB) {
    return "MemTotal: 1000 kB\nMemFree: 40 kB\nMemAvailable: " + std::to_string(availableKB) +
           " kB\nZswap: 10 kB\nZswapped: 99 kB\nAnonPages: 300 kB\nShmem: 50 kB\nShmemHugePages: 7 kB\n";
}

TEST(MemoryAccounting, SplitsUsedMemoryAndLeavesZramOutOfSwap) {
    const MemoryFigures figures =
        MemoryAccounting{
            .meminfo = meminfo(400),
            .swaps =
                "Filename Type Size Used Priority\n/dev/zram0 partition 500 200 100\n/swap\\040file file 80 30 -2\n",
            .zramBytes = 40 * 1024,
        }
            .figures();
    const std::vector bytes{figures.total,  figures.app,  figures.wired,    figures.compressed,
                            figures.cached, figures.free, figures.swapUsed, figures.swapTotal};
    EXPECT_THAT(bytes,
                ElementsAre(1000 << 10, 350 << 10, 200 << 10, 50 << 10, 360 << 10, 40 << 10, 30 << 10, 80 << 10));

    const MemoryFigures mostlyAvailable = MemoryAccounting{.meminfo = meminfo(900), .zswapEnabled = "Y\n"}.figures();
    EXPECT_EQ(mostlyAvailable.app + mostlyAvailable.compressed, 100u << 10);
    EXPECT_EQ(mostlyAvailable.wired, 0u);
}

TEST(MemoryAccounting, CompressesOnlyWithZswapOnOrSwapOnZram) {
    const std::string zramSwap = "Filename Type Size Used Priority\n/dev/zram0 partition 500 0 100\n";
    const std::string diskSwap = "Filename Type Size Used Priority\n/swapfile file 80 30 -2\n";
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"Y\n", diskSwap, true}, {"N\n", zramSwap, true}, {"N\n", diskSwap, false}, {"", "", false}};
    for (const auto& [zswap, swaps, compresses] : cases) {
        const MemoryFigures figures =
            MemoryAccounting{.meminfo = meminfo(400), .swaps = swaps, .zramBytes = 40 * 1024, .zswapEnabled = zswap}
                .figures();
        EXPECT_EQ(figures.compresses, compresses) << zswap << swaps;
        EXPECT_EQ(figures.compressed, compresses ? 50u << 10 : 0u) << "a zram folder squeezes nothing to make room";
    }
}

TEST(MemoryAccounting, PressureComesFromStallsOrFromScarcity) {
    using enum MemoryPressure;
    const std::tuple<int, const char*, MemoryPressure> cases[] = {
        {100, "", normal},
        {99, "", warning},
        {49, "", critical},
        {500, "some avg10=9.99 avg60=50.00\nfull avg10=9.99 avg60=50.00\n", normal},
        {500, "some avg10=10.00 avg60=0.00\nfull avg10=9.99 avg60=0.00\n", warning},
        {500, "some avg10=40.00 avg60=0.00\nfull avg10=10.00 avg60=0.00\n", critical},
    };
    for (const auto& [available, stalls, expected] : cases)
        EXPECT_EQ((MemoryAccounting{meminfo(available), "", stalls}.figures().pressure), expected)
            << available << stalls;
    EXPECT_EQ(MemoryAccounting().figures().pressure, normal);
}

TEST(Procfs, ANameCannotForgeTheFieldsAfterIt) {
    const auto stat =
        Procfs::parseStat("7 (a) Z 1 (b) S 42 7 7 34816 -1 0 0 0 0 0 150 50 0 0 20 0 1 0 900 0 0 0 1 1 0\n");
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->name, "a) Z 1 (b");
    EXPECT_TRUE(stat->isAlive);
    EXPECT_EQ(stat->parent, 42);
    EXPECT_EQ(stat->terminal, 34816u);
    EXPECT_EQ(stat->cpuSeconds, 2);
    EXPECT_EQ(stat->startStamp, (*Procfs::bootTime() + 9) * 1'000'000);
    EXPECT_FALSE(Procfs::parseStat("7 (cut"));
}

TEST(Procfs, ArgumentsAreCompleteOnlyWhenAllWereRead) {
    EXPECT_THAT(Procfs::parseArguments("a\0\0c\0"sv, 3).arguments, ElementsAre("a", "", "c"));
    EXPECT_TRUE(Procfs::parseArguments("a\0\0c\0"sv, 3).complete);
    EXPECT_FALSE(Procfs::parseArguments("a\0\0c\0"sv, 2).complete);
    EXPECT_FALSE(Procfs::parseArguments("", 2).complete);
}

TEST(Procfs, TellsServicesFromSessionsAndApps) {
    const std::string user = "0::/user.slice/user-1000.slice/user@1000.service/";
    EXPECT_TRUE(Procfs::isServiceGroup(user + "app.slice/syncer.service\n"));
    EXPECT_TRUE(Procfs::isServiceGroup(user + "app.slice/app-notes@autostart.service\n"));
    EXPECT_FALSE(Procfs::isServiceGroup(user + "app.slice/app-editor@3f2a.service\n"));
    EXPECT_FALSE(Procfs::isServiceGroup("4:memory:/user@1000.service\n" + user + "app.slice/shell-12.scope\n"));
}

} // namespace
