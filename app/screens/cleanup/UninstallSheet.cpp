#include "app/screens/cleanup/UninstallSheet.h"

#include "app/components/Components.h"
#include "app/components/Notice.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/FindingRow.h"
#include "app/screens/cleanup/ItemIcon.h"
#include "app/screens/cleanup/UninstallPlan.h"
#include "core/text/Format.h"

using namespace ui;

namespace {

using Entry = UninstallPlan::Entry;

View header(const InstalledApp& app) {
    const Column texts{
        .spacing = 3,
        .items = {
            Text("Uninstall " + app.name).font(Fonts::title2).bold().elide(Middle),
            Text("Moves the app and its data to the Trash. You can put everything back from History.").secondary(),
        }};
    return Row{.spacing = 14, .items = {FileIcon(app.path, false, 56), texts}};
}

View notice(AppModel* model, const std::string& appName, Memo<UninstallPlan> plan) {
    const auto appIsOpen = [=] {
        return NoticePanel("exclamationmark.triangle.fill", Colors::orange,
                           Text(appName + " is open. Quit it before uninstalling."),
                           Button("Quit " + appName, [=] { model->quit(plan->openApps); }), 0.12);
    };
    const auto backgroundPrograms = [=] {
        const Row row{.align = Align::top,
                      .items = {Symbol("info.circle"), Text([=] { return plan->backgroundNote; })}};
        return row.callout().secondary().shown([=] { return !plan->backgroundNote.empty(); });
    };
    return If([=] { return !plan->openApps.empty(); }, appIsOpen, backgroundPrograms);
}

/// A line under an entry, which takes no room while it is empty.
View remark(LiveText text, Live<Color> color) {
    return Text(text).caption().color(std::move(color)).shown([=] { return !text().empty(); });
}

View description(Item<Entry> entry) {
    const auto badge = [=](const std::string& note) {
        return NoteBadge(note, [=] {
            return entry->finding.sharedWith.empty() && entry->shown.allowsSelection ? Colors::secondary
                                                                                     : Colors::orange;
        });
    };
    const auto whyItStays = [=] {
        const Finding& shown = entry->shown;
        return !shown.allowsSelection && shown.explanation ? "Stays: " + *shown.explanation : "";
    };
    const Row title{
        .spacing = 6,
        .items = {Text(entry->finding.title).elide(Middle), IfLet([=] { return entry->shown.note; }, badge)}};
    return Column{.spacing = 1,
                  .items = {
                      title,
                      Text(entry->finding.subtitle.value_or("")).caption().secondary().elide(Middle),
                      remark(whyItStays, Colors::orange),
                      remark([=] { return entry->contents.message().value_or(""); },
                             [=] { return entry->contents.isBlocked() ? Colors::red : Colors::orange; }),
                      remark([=] { return entry->inUseNote; }, Colors::orange),
                  }};
}

View entryRow(AppModel* model, Item<Entry> entry, State<StringSet> excluded) {
    const Finding& finding = entry->finding;
    const auto toggle = [=, id = finding.id] {
        excluded.update([&](StringSet& ids) {
            if (!ids.erase(id)) ids.insert(id);
        });
    };
    const Row row{.spacing = 10,
                  .items = {
                      CheckBox([=] { return entry->isTicked ? CheckState::on : CheckState::off; }, toggle,
                               finding.title, [=] { return entry->shown.allowsSelection; }),
                      ItemIcon(model, iconPathOf(finding).value_or("")),
                      description(entry),
                      Spacer(),
                      Text(Format::bytes(finding.bytes)).tabular().secondary().fixedSize(),
                  }};
    return Column{.spacing = 0, .items = {row.padding(0, 6), Divider()}};
}

View entryList(AppModel* model, Memo<UninstallPlan> plan, State<StringSet> excluded) {
    const View rows = ForEach({[=] { return plan->entries; }, [](const Entry& entry) { return entry.finding.id; },
                               [=](Item<Entry> entry) { return entryRow(model, entry, excluded); }});
    return Scroll(Column{.spacing = 0, .items = {rows}}).frame({.minHeight = 160, .maxHeight = 320});
}

View footer(AppModel* model, Memo<UninstallPlan> plan, const Action& dismiss) {
    const std::string source = Screens::title(Screen::apps);
    const Memo chosen([=] { return plan->chosen(); });
    const auto summary = [=] {
        return Format::items(std::ssize(chosen())) + " · " + Format::bytes(totalBytes(chosen()));
    };
    const auto addToCleanup = [=] {
        model->setSelected(chosen(), true, source);
        dismiss();
    };
    const auto uninstall = [=] {
        model->cleanNow(plan->ticked(), source);
        dismiss();
    };
    const View uninstallButton =
        Button([=] { return model->testMode() ? "Test Uninstall" : "Uninstall"; }, uninstall)
            .prominent()
            .tint(Colors::red)
            .help([=] { return model->isSample() ? "This is sample data, so nothing can be uninstalled." : ""; })
            .disabled(
                [=] { return chosen->empty() || !plan->openApps.empty() || model->isSample() || model->cleaning(); });
    return Row{.items = {
                   Text(summary).secondary().tabular().elide(),
                   Spacer(),
                   Button("Cancel", dismiss).cancelAction(),
                   Button("Add to Cleanup", addToCleanup),
                   uninstallButton,
               }};
}

} // namespace

View UninstallSheet(AppModel* model, const InstalledApp& app, Action dismiss) {
    const State<StringSet> excluded(UninstallPlan::sharedData(app));
    const Memo plan([=] { return UninstallPlan::make(*model, app, excluded()); });
    const Column content{.spacing = 16,
                         .items = {header(app), notice(model, app.name, plan), entryList(model, plan, excluded),
                                   footer(model, plan, dismiss)}};
    return content.padding(22).width(560);
}
