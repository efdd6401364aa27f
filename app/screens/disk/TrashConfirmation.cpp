#include "app/screens/disk/TrashConfirmation.h"

#include "app/components/Presenting.h"
#include "app/model/AppModel.h"
#include "app/model/BusyPaths.h"
#include "app/screens/cleanup/OpenApps.h"
#include "core/text/Describe.h"
#include "core/text/Format.h"
#include "platform/base/Strings.h"
#include "platform/ui/Dialog.h"

#include <fmt/format.h>

using namespace ui;

namespace {

constexpr std::size_t mostRemarks = 3;

/// The items, sorted out by what is known about them.
struct Checked {
    std::vector<Finding> movable;
    std::vector<std::string> warnings;
    std::vector<std::string> refusals;
};

Checked check(AppModel* model, const std::vector<Finding>& findings) {
    Checked checked;
    for (const Finding& given : findings) {
        const Finding finding = model->enriched(given);
        const std::string about = findings.size() == 1 ? "" : "“" + Strings::isolatedName(finding.title) + "”: ";
        if (!finding.allowsSelection) {
            checked.refusals.push_back(about + finding.explanation.value_or(finding.note.value_or("It is kept.")));
            continue;
        }
        const SafetyVerdict contents = model->contentsVerdictNow(finding.paths.front());
        if (contents.isBlocked()) {
            checked.refusals.push_back(about + *contents.message());
            continue;
        }
        checked.movable.push_back(finding);
        if (finding.note) checked.warnings.push_back(about + *finding.note);
        if (contents.isWarning()) checked.warnings.push_back(about + *contents.message());
    }
    return checked;
}

std::string subject(const std::vector<Finding>& findings) {
    return findings.size() == 1 ? "“" + Strings::isolatedName(findings.front().title) + "”"
                                : Format::items(std::ssize(findings));
}

/// The first few remarks, a line each, and the number of the others.
std::string listed(std::vector<std::string> remarks) {
    if (const std::size_t count = remarks.size(); count > mostRemarks + 1) {
        remarks.resize(mostRemarks);
        remarks.push_back(fmt::format("And {} more.", count - mostRemarks));
    }
    return Strings::joined(remarks, "\n");
}

std::vector<std::string> namesOfUsers(AppModel* model, const std::vector<Finding>& findings) {
    const SharedItems items(mapped(findings, [](const Finding& finding) { return CleanupItem::from(finding, {}); }));
    const std::vector<std::string_view> moving = BusyPaths::pathsToMove(items);
    return openApps(model->runningApps(items), model->programsUsingEach({moving.begin(), moving.end()})).names;
}

std::string message(const Checked& checked, const std::vector<std::string>& users, bool isTest) {
    const bool isOne = checked.movable.size() == 1;
    std::string text =
        fmt::format("{} {}. ", isOne ? "It takes" : "They take", Format::bytes(totalBytes(checked.movable)));
    text += isTest ? "Test mode is on, so nothing is moved."
                   : fmt::format("You can put {} back from History until you empty the Trash.", isOne ? "it" : "them");
    if (!checked.warnings.empty()) text += "\n\n" + listed(checked.warnings);
    if (!checked.refusals.empty()) text += "\n\nWill be skipped:\n" + listed(checked.refusals);
    if (!users.empty())
        text += fmt::format("\n\nIn use by {}. Quit {} first, or what is in use will be skipped.", describeList(users),
                            users.size() == 1 ? "it" : "them");
    return text;
}

} // namespace

void confirmMoveToTrash(AppModel* model, const std::vector<Finding>& findings, const std::string& source) {
    const Checked checked = check(model, findings);
    if (checked.movable.empty())
        return present(
            {.title = subject(findings) + " can't be moved to the Trash", .message = listed(checked.refusals)});

    const bool isTest = model->testMode();
    const auto movable = sharedList(checked.movable); // A dialog copies its actions, and the items may be very many.
    const Action move = asConfirmed(model, [=] { model->cleanNow(*movable, source); });
    present({.title = (isTest ? "Test moving " : "Move ") + subject(checked.movable) + " to the Trash?",
             .message = message(checked, namesOfUsers(model, checked.movable), isTest),
             .buttons = {isTest ? DialogButton{"Run Test", move}
                                : DialogButton{"Move to Trash", move, Role::destructive}}});
}
