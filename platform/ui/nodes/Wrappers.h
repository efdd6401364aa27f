#pragma once

#include "platform/ui/nodes/Node.h"

// The nodes that modifiers put around a view.
namespace ui::Wrappers {

View padding(const View& view, Insets insets);
View frame(const View& view, Frame frame);
View exactlyOffered(const View& view, double minHeight);
View fixedSize(const View& view);
View overlay(const View& view, const View& above, Align align);
View sizeReader(const View& view, std::function<void(Size)> action);

View background(const View& view, Live<Color> color, double radius);
View border(const View& view, Live<Color> color, double radius, double width);
View shadow(const View& view, double radius);
View clip(const View& view, double radius);
View opacity(const View& view, Live<double> opacity);
View rotation(const View& view, Live<double> degrees);
View hoverHighlight(const View& view, double radius);

struct Handlers {
    std::function<void(Point)> tap;
    Action doubleTap;
    std::function<void(std::optional<Point>)> pointer;
    MenuItems menu;
    std::string key;
    Action keyAction;
    bool focusable = false;
};

View input(const View& view, Handlers handlers);
View focusReader(const View& view, std::function<void(bool)> action);

} // namespace ui::Wrappers
