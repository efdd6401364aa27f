// The journal of put-backs and deletions that were cut short. Applying it moves files, so only reading is tried.

#include "core/cleanup/TrashJournal.h"
#include "tests/fuzz/support/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TrashJournalContents contents = TrashJournalContents::parse(Fuzz::text(data, size));
    const std::vector<CleanupSession> history;
    (void)contents.isSavedIn(history);
    for (const TrashJournalContents::Operation& operation : contents.operations)
        (void)operation.done();
    return 0;
}
