// The journal of a cleanup that was cut short, and the History it completes.

#include "core/cleanup/CleanupJournal.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JournalContents contents = JournalContents::parse(Fuzz::text(data, size));
    std::vector<CleanupSession> history;
    (void)contents.complete(history, std::nullopt);
    (void)contents.isSavedIn(history);
    return 0;
}
