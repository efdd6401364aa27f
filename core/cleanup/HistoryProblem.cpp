#include "core/cleanup/HistoryProblem.h"

#include "platform/base/Strings.h"
#include "platform/system/Wording.h"

HistoryProblem HistoryProblem::from(Errno error) {
    switch (error.code) {
    case EPERM:
    case EACCES:
        return {Wording::local(
            "Sorrelwick isn't allowed to write to its folder in Application Support, or a file there is locked")};
    case EISDIR: return {"a folder is in the way where it's saved"};
    case ENOSPC:
    case EDQUOT: return {"the disk is full"};
    case EROFS: return {"the disk is read-only"};
    default: return {Strings::asciiLowercased(error.text())};
    }
}
