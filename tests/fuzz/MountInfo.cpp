// The kernel's table of mounts, /proc/self/mountinfo.

#include "platform/system/linux/MountTable.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MountTable table = MountTable::parse(Fuzz::text(data, size));
    for (const MountTable::Row& row : table.rows) {
        (void)row.isLocalDisk();
        (void)MountTable::unescaped(row.source);
    }
    (void)table.holding("/home/u/Documents");
    return 0;
}
