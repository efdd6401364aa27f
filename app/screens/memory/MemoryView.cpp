#include "app/screens/memory/MemoryView.h"

#include "app/components/Page.h"
#include "app/components/Presenting.h"
#include "app/model/AppModel.h"
#include "app/screens/memory/LimitSheet.h"
#include "app/screens/memory/MemoryCards.h"
#include "app/screens/memory/MemoryNotices.h"
#include "app/screens/memory/PressureBadge.h"
#include "platform/system/Wording.h"
#include "platform/ui/Ui.h"

using namespace ui;

namespace {

constexpr double cardSpacing = 18;

constexpr const char* subtitle =
    "What's using this Mac's memory, what's running in the background that you don't need, "
    "and limits that keep programs in check. Live — not part of the disk scan.";

constexpr const char* explainer =
    "macOS uses memory that apps aren't using to keep recently used files ready (“Cached files”), and hands it "
    "back the instant an app needs it. Tools that force memory to be “freed” throw that cache away, so things get "
    "slower, and it fills up again within minutes. What really helps is what this page does: stop background "
    "programs you don't need, keep the ones that grow under a limit, quit or restart apps that use a lot, and "
    "restart your Mac when swap builds up.";

View ExplainerCard() {
    return Card(Disclosure("Why isn't there a “free up memory” button?",
                           [] { return Text(Wording::local(explainer)).callout().secondary(); }));
}

View Cards(AppModel* model, const Confirm& confirm, const EditLimit& editLimit) {
    return Column{.spacing = cardSpacing,
                  .items = {
                      HealthCard(model),
                      MemoryHistoryCard(model),
                      AdviceCard(model, confirm),
                      BackgroundCard(model, confirm, editLimit),
                      AppsCard(model, confirm, editLimit),
                      StartupCard(model, confirm),
                      LimitsCard(model, editLimit),
                      ExplainerCard(),
                  }};
}

View Page(AppModel* model, const Confirm& confirm, const EditLimit& editLimit) {
    const auto hasSnapshot = [=] { return model->memory.snapshot->has_value(); };
    const auto badge = [=] { return PressureBadge([=] { return model->memory.snapshot()->pressure; }); };
    const auto cards = [=] { return Cards(model, confirm, editLimit); };
    const auto waiting = [] { return Spinner(28).fillWidth(Align::center).padding(40); };
    return Scroll(pageStyle(Column{.spacing = cardSpacing,
                                   .items = {PageHeader("Memory", Wording::local(subtitle), If(hasSnapshot, badge)),
                                             If(hasSnapshot, cards, waiting)}}));
}

using PendingConfirmation = State<std::shared_ptr<const MemoryConfirmation>>;

/// The screen's one dialog. Another confirmation takes the place of the one it shows.
View ConfirmationDialog(AppModel* model, PendingConfirmation confirming) {
    const auto dialog = [=] {
        const MemoryConfirmation& pending = *confirming();
        return Dialog{.title = MemoryConfirmationText::title(pending),
                      .message = MemoryConfirmationText::message(pending, model->memory, model->testMode()),
                      .buttons = {confirmationButton(model, pending)}};
    };
    return Switch([=] { return confirming() ? confirmationID(*confirming()) : ""; },
                  [=](const std::string&) { return View().dialog(whileSet(confirming), dialog); });
}

} // namespace

View MemoryView(AppModel* model) {
    const PendingConfirmation confirming;
    const State<std::optional<LimitTarget>> limitTarget;
    const Confirm confirm = [=](MemoryConfirmation confirmation) {
        confirming.set(std::make_shared<const MemoryConfirmation>(std::move(confirmation)));
    };
    const EditLimit editLimit = [=](LimitTarget target) { limitTarget.set(std::move(target)); };

    return Overlay{.align = Align::bottom,
                   .items = {Page(model, confirm, editLimit).fill(Align::top), MemoryNotices(model),
                             ConfirmationDialog(model, confirming)}}
        .sheet(whileSet(limitTarget), [=] { return LimitSheet(model, *limitTarget(), [=] { limitTarget.set({}); }); })
        .onAppear([=] { model->memory.setVisible(true); })
        .onDisappear([=] { model->memory.setVisible(false); });
}
