#include "app/components/CleanupBar.h"

#include "app/components/Page.h"
#include "app/model/AppModel.h"
#include "core/text/Format.h"
#include "platform/ui/Ui.h"

using namespace ui;

View CleanupBar(AppModel* model) {
    const auto isEmpty = [=] { return model->selectionState().empty(); };
    const auto totals = [=] {
        return Row{
            .spacing = 10,
            .items = {
                Text([=] { return Format::items(std::ssize(model->selectionState())) + " selected"; }).semibold(),
                Text([=] { return Format::bytes(model->selectedBytes()); }).secondary().tabular(),
            }};
    };
    return BottomBar(Row{.items = {
                             If(
                                 isEmpty, [] { return Text("Nothing selected yet").secondary(); }, totals),
                             Spacer(),
                             Button("Review Cleanup", [=] { model->screen = Screen::cleanup; }).prominent(),
                         }});
}
