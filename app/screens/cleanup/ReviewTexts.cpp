#include "app/screens/cleanup/ReviewTexts.h"

#include "core/text/Describe.h"
#include "core/text/Format.h"
#include "platform/base/Strings.h"
#include "platform/system/Wording.h"

#include <ranges>

#include <fmt/format.h>

namespace Review {
namespace {

std::string consequence(const SharedItems& items, const Circumstances& circumstances) {
    if (circumstances.isTest)
        return "Test mode is on: every item is checked, and you'll see what would be moved and what would fail. "
               "Nothing is moved or deleted.";
    if (onlyEmptiesTrash(items)) return emptyTrashWarning(circumstances.restorable);
    if (emptiesTrash(items))
        return "The Trash will also be emptied permanently. " + emptyTrashWarning(circumstances.restorable);
    return "You can put them back from History until you empty the Trash.";
}

} // namespace

std::string inUseNotice(const std::vector<std::string>& names) {
    const bool isOne = names.size() == 1;
    return fmt::format("{} using files you selected. What {} using is skipped while {}.", namesAre(names),
                       isOne ? "it's" : "they're", isOne ? "it runs" : "they run");
}

std::string quitTitle(const std::vector<RunningApplication>& apps) {
    if (apps.size() != 1) return "Quit All";
    return "Quit " + (apps.front().name.empty() ? "App" : apps.front().name);
}

std::string emptyTrashWarning(AppModel::Restorable restorable) {
    std::string text = Wording::local(
        "Emptying the Trash deletes everything in it for good, including things you deleted earlier in Finder.");
    if (restorable.count > 0)
        text += fmt::format(" That includes {} ({}) Sorrelwick moved there before, which can still be put back from "
                            "History until then. The size shown for the Trash is from the scan; it may hold more now.",
                            Format::items(restorable.count), Format::bytes(restorable.bytes));
    return text;
}

std::string skippedNotice(std::size_t locations) {
    const std::string subject =
        locations == 1 ? "One selected location" : fmt::format("{} selected locations", locations);
    return subject + " can't be moved to the Trash from here and will be skipped. The list says why.";
}

std::string coveringMessage(const std::vector<CleanupItem>& folders) {
    constexpr std::size_t mostNamed = 3;
    const auto quoted = [](const CleanupItem& folder) { return "“" + Strings::isolatedName(folder.title) + "”"; };
    std::string list = Strings::joined(mapped(folders | std::views::take(mostNamed), quoted), ", ");
    if (folders.size() > mostNamed) list += fmt::format(" and {} more", folders.size() - mostNamed);
    const bool isOne = folders.size() == 1;
    return fmt::format("{} {} still selected. The matching items inside would be moved to the Trash with {}.", list,
                       isOne ? "is" : "are", isOne ? "it" : "them");
}

std::string insideNote(std::int64_t warned, std::int64_t blocked) {
    std::string note;
    if (warned == 1) note += "\n\nOne item comes with a warning; it's shown in the list.";
    if (warned > 1) note += fmt::format("\n\n{} items come with a warning; it's shown in the list.", warned);
    if (blocked == 1) note += "\n\nOne location will be skipped.";
    if (blocked > 1) note += fmt::format("\n\n{} locations will be skipped.", blocked);
    return note;
}

bool emptiesTrash(const SharedItems& items) {
    return std::ranges::any_of(items, &CleanupItem::emptiesTrash);
}

bool onlyEmptiesTrash(const SharedItems& items) {
    return !items.empty() && std::ranges::all_of(items, &CleanupItem::emptiesTrash);
}

Confirmation confirmation(const SharedItems& items, const Circumstances& circumstances) {
    const AppModel::ContentsSummary& contents = circumstances.contents;
    std::string message =
        consequence(items, circumstances) + insideNote(std::ssize(contents.warned), std::ssize(contents.blocked));
    if (!circumstances.programNames.empty())
        message += fmt::format("\n\nWhat {} using is skipped.", namesAre(circumstances.programNames));

    const std::string count = Format::items(std::ssize(items));
    if (circumstances.isTest) return {"Test cleaning up " + count + "?", message, "Run Test"};
    const std::int64_t bytes = std::max<std::int64_t>(
        sumOf(items, &CleanupItem::bytes) - contents.blockedBytes - circumstances.keptByOtherNames, 0);
    // Emptying the Trash deletes for good, and is named as the History names it.
    if (onlyEmptiesTrash(items))
        return {"Delete " + count + " for good?", message, "Delete " + Format::bytes(bytes) + " Permanently"};
    return {"Move " + count + " to the Trash?", message, "Move " + Format::bytes(bytes) + " to Trash"};
}

} // namespace Review
