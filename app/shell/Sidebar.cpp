#include "app/shell/Sidebar.h"

#include "app/model/AppModel.h"
#include "app/shell/Commands.h"
#include "core/text/Format.h"
#include "platform/ui/Ui.h"

using namespace ui;

namespace {

View ScreenRow(AppModel* model, Screen screen) {
    const auto ifChosen = [=](Color chosen, Color otherwise) -> Live<Color> {
        return [=] { return model->screen() == screen ? chosen : otherwise; };
    };
    const auto selectedSize = [=] { return model->selectedBytes() > 0 ? Format::bytes(model->selectedBytes()) : ""; };
    const Row row{
        .spacing = 0,
        .items = {
            Symbol(Screens::symbol(screen), 15).color(ifChosen(Colors::white, Colors::accent)).padding({.trailing = 9}),
            Text(Screens::title(screen)).elide().color(ifChosen(Colors::white, Colors::primary)),
            Spacer(4),
            screen == Screen::cleanup
                ? Text(selectedSize).caption().tabular().color(ifChosen(Colors::white, Colors::secondary)).fixedSize()
                : View(),
        }};
    const View face =
        row.padding(10, 0).height(30).hoverHighlight(6).background(ifChosen(Colors::accent, Colors::clear), 6);
    return Button(face, [=] { model->screen = screen; })
        .plain()
        .accessibleName(Screens::title(screen))
        .accessibleSelected([=] { return model->screen() == screen; });
}

View GroupTitle(const std::string& title) {
    return Text(title).caption().semibold().secondary().padding({.leading = 10, .bottom = 4}).height(32, Align::bottom);
}

} // namespace

View Sidebar(AppModel* model) {
    Column list{.spacing = 0};
    for (const auto& group : Commands::screenGroups()) {
        if (!group.title.empty()) list.items.push_back(GroupTitle(group.title));
        for (const Screen screen : group.screens)
            list.items.push_back(ScreenRow(model, screen));
    }
    return Scroll(list.padding(10)).fill(Align::top).width(225).background(Colors::bar);
}
