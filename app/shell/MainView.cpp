#include "app/shell/MainView.h"

#include "app/components/Presenting.h"
#include "app/model/AppModel.h"
#include "app/screens/cleanup/CleanupResultSheet.h"
#include "app/shell/ModalPanel.h"
#include "app/shell/QuickLookSheet.h"
#include "app/shell/ScreenView.h"
#include "app/shell/Sidebar.h"
#include "app/shell/Toolbar.h"
#include "core/text/Format.h"
#include "platform/ui/Ui.h"

using namespace ui;

namespace {

View ProgressPanel(AppModel* model) {
    const auto run = [=] { return *model->cleaning(); };
    const auto fraction = [=] { return run().total > 0 ? double(run().done) / double(run().total) : 0; };
    return ModalPanel(Column{
        .spacing = 12,
        .items = {
            Row{.items = {Text([=] { return run().title; }).font(Fonts::title3).semibold(), Spacer(), Spinner()}},
            ProgressBar(fraction).accessibleName([=] { return run().title; }),
            Row{.items =
                    {
                        Text([=] { return run().current; }).elide(Middle),
                        Spacer(),
                        Text([=] { return Format::count(run().done) + " of " + Format::count(run().total); })
                            .tabular()
                            .fixedSize(),
                    }}
                .callout()
                .secondary(),
        }});
}

} // namespace

View MainView(AppModel* model) {
    const Row panes{.spacing = 0,
                    .items = {
                        Sidebar(model),
                        Divider(),
                        Column{.spacing = 0, .items = {Toolbar(model), ScreenView(model)}}.fill(Align::top),
                    }};
    const auto preview = [=] {
        return IfLet([=] { return model->quickLookURL(); },
                     [=](const std::string& path) { return QuickLookSheet(model, path); });
    };
    // The result sheet shows the progress of a run that it started.
    const auto showsProgress = [=] { return model->cleaning() && !model->finishedSession(); };
    // What a tick, a button or a removal from the review did to the selection, said where the focus is.
    // A cleanup's result sheet says what it did, the emptied selection included.
    const auto selected = [=] {
        if (model->finishedSession()) return std::string();
        const auto count = std::ssize(model->selectionState());
        return count == 0 ? std::string("Nothing selected")
                          : Format::items(count) + " selected, " + Format::bytes(model->selectedBytes());
    };
    // A put-back's or a deletion's start and end; a cleanup's result sheet says what it did.
    const auto runNews = [=, title = std::make_shared<std::string>()]() -> std::string {
        if (const auto& run = model->cleaning()) {
            *title = run->title;
            return run->title;
        }
        if (model->finishedSession()) title->clear();
        if (title->empty()) return "";
        std::string done = *title;
        if (done.ends_with("…")) done.resize(done.size() - std::string_view("…").size());
        return done + " finished";
    };
    return Overlay{.items = {panes, If(showsProgress, [=] { return ProgressPanel(model); })}}
        .announcing(selected)
        .announcing(runNews)
        .sheet(whileSet(&model->finishedSession), [=] { return CleanupResultSheet(model); })
        .sheet(whileSet(&model->quickLookURL), preview);
}
