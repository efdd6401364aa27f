#include "core/cleanup/Explanations.h"
#include "platform/system/Wording.h"

namespace Cleaner {

std::string explain(Errno error) {
    switch (error.code) {
    case EPERM:
        return Wording::local("macOS blocked this. Allow Sorrelwick in System Settings → Privacy & Security → Full "
                              "Disk Access (and App Management, for apps), then try again.");
    case ENOENT: return "It's already gone.";
    case EACCES:
        return Wording::local("No permission. It may belong to macOS or another user — try removing it in Finder.");
    case EBUSY: return "It's in use. Quit the app using it and try again.";
    case ENOSPC: return "The disk is full.";
    case EROFS: return "The disk is read-only.";
    default: return error.text();
    }
}

std::string explain(const NoFollow::Error& error) {
    using namespace NoFollow;
    const Overloaded texts{
        [](Errno number) { return explain(number); },
        [](NotEmpty) { return "Something was added to it while it was being deleted, so that stays."; },
        [](OtherDisk) { return "Another disk is connected inside it, so that disk was left alone."; },
        [](TooDeep) { return "Folders inside it are nested too deeply, so that part was left alone."; },
        [](Locked locked) {
            return Wording::local(locked.inside ? "Something inside it is locked (Finder → Get Info → Locked)."
                                                : "It's locked (Finder → Get Info → Locked).");
        },
        [](Replaced) { return "It was replaced by something else, so it was left alone."; },
        [](const NotAFolder& obstacle) {
            return obstacle.isLink ? "A folder on the way has been replaced by a link, so it wasn't followed."
                                   : "Something on the way isn't a folder anymore.";
        },
    };
    return std::visit<std::string>(texts, error);
}

std::string partlyDeleted(const NoFollow::Error& error) {
    if (std::holds_alternative<NoFollow::Locked>(error)) {
        return Wording::local("Partly deleted — some files inside are locked (Finder → Get Info → Locked).");
    }
    if (std::holds_alternative<NoFollow::TooDeep>(error)) {
        return "Partly deleted — folders inside it are nested too deeply, so that part was left alone.";
    }
    return "Partly deleted — some files inside couldn't be deleted. " + explain(error);
}

RemovalOutcome outcome(const NoFollow::Removal& removal) {
    using Outcome = CleanupRecord::Outcome;
    const auto incomplete = [&](std::string nothingDeleted, std::string someDeleted) {
        return removal.deleted > 0 ? RemovalOutcome{Outcome::partlyDeleted, std::move(someDeleted)}
                                   : RemovalOutcome{Outcome::failed, std::move(nothingDeleted)};
    };

    if (removal.isComplete()) return {Outcome::deleted, std::nullopt};
    if (removal.moved == NoFollow::Moved::item) {
        return incomplete(
            "It was gone from the Trash before it could be deleted (moved out, or removed by something else).",
            "Partly deleted — it was moved out of the Trash, or removed by something else, while it was being "
            "deleted, so the rest of it was left alone.");
    }
    if (removal.error) return incomplete(explain(*removal.error), partlyDeleted(*removal.error));
    if (removal.wasReplacedInside) {
        return incomplete("Something inside was replaced before it could be deleted: something was put in its place, "
                          "so that part was left alone.",
                          "Partly deleted — something inside was replaced while it was being deleted: something was "
                          "put in its place, so that part was left alone.");
    }
    return incomplete("Something inside was moved out of the Trash, or removed by something else, before it could be "
                      "deleted, so that part was left alone.",
                      "Partly deleted — something inside was moved out of the Trash, or removed by something else, "
                      "while it was being deleted, so that part was left alone.");
}

} // namespace Cleaner
