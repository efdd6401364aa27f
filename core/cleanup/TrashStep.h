#pragma once

#include "core/cleanup/CleanupRecord.h"

#include <optional>
#include <string>

/// One step of putting back or deleting a record's item. The item first takes a private name in its Trash folder,
/// and from then on only that name is acted on; each step is told before it is taken, so that a journal can say
/// afterwards where the item is, whatever moment the work was stopped at.
struct TrashStep {
    enum class Operation { putBack, deletion };
    enum class Kind {
        hide,   ///< The item is about to take its private name, and that name an info file.
        act,    ///< It is about to be moved to its place, or deleted.
        reveal, ///< It is about to take its name in the Trash again.
        done,   ///< It is finished; the fields below say how.
    };

    Uuid record;
    Operation operation = Operation::putBack;
    std::string privateName;
    Kind kind = Kind::hide;

    // For `done`.
    CleanupRecord::Outcome outcome = CleanupRecord::Outcome::trashed;
    std::optional<std::string> message;
    std::optional<std::string> trashedPath;
    std::optional<std::int64_t> trashedChanged;

    bool operator==(const TrashStep&) const = default;
};
