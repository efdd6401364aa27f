// The preferences file, and the memory limits kept in it.

#include "platform/system/Preferences.h"
#include "core/memory/MemoryLimit.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = Fuzz::folder() + "/Preferences.json";
    Fuzz::write(path, Fuzz::text(data, size));
    const Preferences preferences(path);
    (void)MemoryLimit::decode(preferences.value("memory.limits"));
    (void)preferences.value("testMode").boolean();
    return 0;
}
