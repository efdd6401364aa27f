// The History file, read as a load reads it.

#include "core/cleanup/CleanupJson.h"
#include "platform/base/Json.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What was read is written again at the next save.
    if (const auto sessions = CleanupJson::readHistory(Fuzz::text(data, size))) {
        for (const CleanupSession& session : sessions->items)
            (void)Json::compact(CleanupJson::write(session));
    }
    return 0;
}
