#include "app/screens/cleanup/ReviewChecks.h"

#include "app/components/Components.h"
#include "app/components/Notice.h"
#include "app/components/Presenting.h"
#include "app/screens/cleanup/ReviewTexts.h"
#include "core/text/Format.h"
#include "platform/system/Wording.h"

using namespace ui;

namespace {

View SampleNotice() {
    return NoticeRow("info.circle.fill", Colors::accent,
                     Wording::local("This is sample data, so nothing will be removed. Scan your Mac to clean it for "
                                    "real."));
}

View ProgramsNotice(AppModel* model, Memo<OpenApps> inUse) {
    const auto canQuit = [=] { return !inUse->apps.empty(); };
    const Column texts{.spacing = 2,
                       .items = {
                           Text([=] { return canQuit() ? "Quit these first" : "In use right now"; }).semibold(),
                           Text([=] { return Review::inUseNotice(inUse->names); }).callout().secondary(),
                       }};
    const View quit = Button([=] { return Review::quitTitle(inUse->apps); }, [=] { model->quit(inUse->apps); });
    return NoticePanel("exclamationmark.triangle.fill", Colors::orange, texts, quit.shown(canQuit), 0.12);
}

View EmptyingNotice(AppModel* model) {
    return NoticeRow("exclamationmark.octagon.fill", Colors::red,
                     [=] { return Review::emptyTrashWarning(model->restorableInTrash()); });
}

View SkippedNotice(Memo<AppModel::ContentsSummary> contents) {
    return NoticeRow("hand.raised.fill", Colors::red, [=] { return Review::skippedNotice(contents->blocked.size()); });
}

/// It cleans what was chosen when it opened, whatever becomes of the selection meanwhile.
Dialog cleanupDialog(AppModel* model, const std::vector<std::string>& programNames) {
    const std::shared_ptr<const SharedItems> items = model->sharedSelectionState();
    const Review::Confirmation texts =
        Review::confirmation(*items, {.isTest = model->testMode(),
                                      .contents = model->contentsCheck(*items),
                                      .restorable = model->restorableInTrash(),
                                      .programNames = programNames,
                                      .keptByOtherNames = model->keptByOtherNames(*items)});
    const Role role = model->testMode() ? Role::normal : Role::destructive;
    return {texts.title,
            texts.message,
            {{texts.button, asConfirmed(model, [=] { model->performCleanup(items->values()); }), role}}};
}

View CleanupButton(AppModel* model, ReviewChecks checks) {
    State<bool> confirming;
    const auto checking = [=] { return checks.contents->pending; };
    // Emptying the Trash moves nothing: a review that only does that says what it does.
    const auto deletes = [=] { return Review::onlyEmptiesTrash(model->selectionState()); };
    const auto title = [=] {
        return checking()          ? "Checking…"
               : model->testMode() ? "Test Cleanup"
               : deletes()         ? "Delete Permanently"
                                   : "Move to Trash";
    };
    const auto symbol = [=] { return checking() ? "hourglass" : model->testMode() ? "testtube.2" : "trash"; };
    return Button(Label(title, symbol).minWidth(140), [=] { confirming.set(true); })
        .prominent()
        .large()
        .defaultAction()
        .help([=] { return checking() ? "Checking what's inside the selected folders…" : ""; })
        .disabled(
            [=] { return model->selectionState().empty() || model->isSample() || model->cleaning() || checking(); })
        .dialog(confirming, [=] { return cleanupDialog(model, checks.inUse->names); });
}

} // namespace

ReviewChecks::ReviewChecks(AppModel* model)
    : inUse([model] { return openApps(model->runningAppsForSelection(), model->programsUsingSelection()); }),
      contents([model] { return model->contentsCheck(model->selectionState()); }) {}

std::vector<View> ReviewNotices(AppModel* model, ReviewChecks checks) {
    return {
        If([=] { return model->isSample(); }, SampleNotice),
        If([=] { return !checks.inUse->names.empty(); }, [=] { return ProgramsNotice(model, checks.inUse); }),
        If([=] { return Review::emptiesTrash(model->selectionState()); }, [=] { return EmptyingNotice(model); }),
        If([=] { return !checks.contents->blocked.empty(); }, [=] { return SkippedNotice(checks.contents); }),
    };
}

View ReviewFooter(AppModel* model, ReviewChecks checks) {
    const Column totals{
        .spacing = 1,
        .items = {
            Text([=] { return Format::bytes(model->selectedBytes()); }).font(Fonts::title).bold().tabular(),
            Text([=] { return Format::items(std::ssize(model->selectionState())); }).caption().secondary(),
        }};
    const View clear = Button("Clear All", [=] { model->clearSelection(); });
    return BottomBar(Row{.spacing = 14,
                         .items = {
                             totals,
                             Spacer(),
                             clear.disabled([=] { return model->selectionState().empty(); }),
                             CleanupButton(model, checks),
                         }});
}
