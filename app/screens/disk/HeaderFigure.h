#pragma once

#include "platform/ui/Ui.h"

/// A large figure over its caption, for the right end of a page header.
inline ui::View HeaderFigure(ui::LiveText figure, ui::LiveText caption) {
    return ui::Column{.spacing = 0, .align = ui::Align::trailing, .items = {
        ui::Text(std::move(figure)).font(ui::Fonts::largeTitle),
        ui::Text(std::move(caption)).caption().secondary(),
    }};
}
