// Property lists: apps' Info.plist, launch agents, and the files of developer tools.

#include "platform/base/PropertyList.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)PropertyList::parse(Fuzz::text(data, size));
    return 0;
}
