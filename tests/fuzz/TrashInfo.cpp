// The desktop's info files in a Trash folder, which any program of the user may have written.

#include "core/cleanup/Cleaner.h"
#include "platform/system/Trash.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = Fuzz::text(data, size);
    (void)Trash::parseNote(bytes);
    const CleanupRecord record{.originalPath = "/home/u/photo.jpg", .trashedDeletionDate = "2026-12-29T04:30:00"};
    (void)Cleaner::isOurNote(bytes, record);
    return 0;
}
