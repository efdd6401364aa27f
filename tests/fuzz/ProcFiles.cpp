// The files of /proc that describe a process: stat, status, cmdline and cgroup.

#include "platform/system/linux/Procfs.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = Fuzz::text(data, size);
    (void)Procfs::parseStat(text);
    for (const std::string_view field : {"VmRSS", "RssAnon", "MemFree", "Uid"})
        (void)Procfs::bytesOfField(text, field);
    (void)Procfs::parseArguments(text, 4096);
    (void)Procfs::isServiceGroup(text);
    (void)Procfs::withoutDeletedMark(std::string(text));
    return 0;
}
