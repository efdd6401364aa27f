#include "app/components/HeaderFigure.h"

#include "platform/ui/Ui.h"

using namespace ui;

View HeaderFigure(LiveText figure, LiveText caption) {
    const View amount = Text(std::move(figure)).font(Fonts::largeTitle).tabular();
    const View words = Text(std::move(caption)).caption().secondary();
    return Column{.spacing = 2, .align = Align::trailing, .items = {amount, words}};
}
