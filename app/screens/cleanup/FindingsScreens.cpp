// The Developer and the Caches & Junk screen: one page, shown with two reports.

#include "app/components/Components.h"
#include "app/components/HeaderFigure.h"
#include "app/components/InactivityPicker.h"
#include "app/model/AppModel.h"
#include "app/model/SnapshotNotification.h"
#include "app/screens/cleanup/DeveloperView.h"
#include "app/screens/cleanup/FindingGroupCard.h"
#include "app/screens/cleanup/JunkView.h"
#include "core/text/Format.h"
#include "platform/system/Privacy.h"
#include "platform/system/Wording.h"

using namespace ui;

namespace {

struct FindingsPage {
    Screen screen;
    Report ScanResult::*report;
    const char* subtitle;
    const char* emptyMessage;
    View (*accessory)(AppModel*); ///< Leads the row of buttons.
};

using SharedReport = std::shared_ptr<const Report>;

/// Shares the scan result, which is never changed in place, so nothing is copied.
SharedReport reportOf(const std::shared_ptr<const ScanResult>& result, Report ScanResult::*report) {
    return result ? SharedReport(result, &(*result.*report)) : std::make_shared<const Report>();
}

std::vector<SharedGroup> groupsOf(const SharedReport& report) {
    return mapped(report->groups, [&](const FindingGroup& group) { return SharedGroup(report, &group); });
}

Keys groupIDs(const Report& report) {
    const auto ids = mapped(report.groups, &FindingGroup::id);
    return {ids.begin(), ids.end()};
}

View summary(Memo<SharedReport> report) {
    const auto caption = [=] {
        const std::int64_t safe = report()->recommendedBytes();
        return safe < 1 ? "found" : Format::bytes(safe) + " safe to remove";
    };
    return HeaderFigure([=] { return Format::bytes(report()->bytes()); }, caption);
}

/// Where they lie in the report, which the result keeps, so that a click copies none of them.
std::vector<const Finding*> findingsOf(const Report& report, bool onlyRecommended) {
    std::vector<const Finding*> found;
    for (const FindingGroup& group : report.groups)
        for (const FindingSection& section : group.sections)
            for (const Finding& finding : section.findings)
                if (finding.recommended || !onlyRecommended) found.push_back(&finding);
    return found;
}

View buttonRow(AppModel* model, const FindingsPage& page, Memo<SharedReport> report, State<Keys> expanded) {
    const std::string source = Screens::title(page.screen);
    const auto selectSafe = [=] { model->setSelected(findingsOf(*report(), true), true, source); };
    const auto isAllOpen = [=] { return expanded->size() == report()->groups.size(); };
    return Row{.spacing = 10,
               .items = {
                   page.accessory(model),
                   Spacer(),
                   Button("Select Safe Items", selectSafe).disabled([=] { return report()->recommendedBytes() == 0; }),
                   Button("Deselect All", [=] { model->setSelected(findingsOf(*report(), false), false, source); }),
                   Button(Text([=] { return isAllOpen() ? "Collapse All" : "Expand All"; }).minWidth(74),
                          [=] { expanded.set(isAllOpen() ? Keys() : groupIDs(*report())); }),
               }};
}

Bound<bool> membership(State<Keys> keys, const std::string& key) {
    const auto set = [=](bool isMember) {
        keys.update([&](Keys& members) {
            if (isMember)
                members.insert(key);
            else
                members.erase(key);
        });
    };
    return {[=] { return keys->contains(key); }, set};
}

View pageContent(AppModel* model, const FindingsPage& page) {
    const std::string title = Screens::title(page.screen);
    const Memo report([=] { return reportOf(model->result(), page.report); });
    const State<Keys> expanded;

    const auto nothingFound = [=] {
        return EmptyState("checkmark.seal", "Nothing found", Wording::local(page.emptyMessage)).height(260);
    };
    const auto card = [=](Item<SharedGroup> group) {
        return FindingGroupCard(model, group, title, membership(expanded, group()->id));
    };
    const Column content{
        .spacing = 16,
        .items = {
            PageHeader(title, Wording::local(page.subtitle), summary(report)),
            buttonRow(model, page, report, expanded),
            If([=] { return report()->groups.empty(); }, nothingFound),
            ForEach({[=] { return groupsOf(report()); }, [](const SharedGroup& group) { return group->id; }, card}),
        }};
    const auto expandAll = [=](const std::string&) { expanded.set(groupIDs(*report())); };
    return content.keep(std::make_shared<SnapshotObserver>(SnapshotNotification::snapshotExpandAll, expandAll));
}

View FindingsScreen(AppModel* model, const FindingsPage& page) {
    return If(
        [=] { return model->result() != nullptr; },
        [=] {
            return Column{.spacing = 0, .items = {Scroll(pageStyle(pageContent(model, page))), CleanupBar(model)}};
        });
}

View inactivityChoice(AppModel* model) {
    const std::string name = "Projects count as inactive after";
    return Row{.items = {Text(name).secondary(), InactivityPicker(model, name).fixedSize()}};
}

View fullDiskAccessNote(AppModel* model) {
    return Label(Wording::local("Allow Full Disk Access to include the Trash, Mail and device backups"), "lock")
        .caption()
        .color(Colors::orange)
        .shown([=] { return !model->hasFullDiskAccess() && Privacy::hasAccessSettings(); });
}

constexpr FindingsPage developerPage{
    .screen = Screen::developer,
    .report = &ScanResult::developer,
    .subtitle = "Build folders, package caches, simulators and old tool versions. Items marked Safe are downloaded or "
                "generated by your tools and come back when you need them; check the ones marked Review first.",
    .emptyMessage = "No developer tools or projects were found in the scanned folder.",
    .accessory = inactivityChoice,
};

constexpr FindingsPage junkPage{
    .screen = Screen::junk,
    .report = &ScanResult::junk,
    .subtitle =
        "App caches, logs, old downloads and installers, device backups and other clutter that builds up over time.",
    .emptyMessage = "Your Mac is already tidy — no caches or clutter worth removing were found.",
    .accessory = fullDiskAccessNote,
};

} // namespace

View DeveloperView(AppModel* model) {
    return FindingsScreen(model, developerPage);
}

View JunkView(AppModel* model) {
    return FindingsScreen(model, junkPage);
}
