#include "app/components/Page.h"

#include "platform/ui/Ui.h"

using namespace ui;

View pageStyle(View content) {
    return content.padding(24).maxWidth(1100, Align::topLeading).fillWidth(Align::topLeading);
}

View PageHeader(LiveText title, LiveText subtitle, View trailing) {
    const Column texts{.spacing = 3,
                       .items = {
                           Text(std::move(title)).font(Fonts::largeTitle).elide(Middle),
                           Text(subtitle).secondary().shown([subtitle] { return !subtitle().empty(); }),
                       }};
    return Row{
        .spacing = 12, .align = Align::top, .items = {texts, Spacer(), trailing.fixedSize().padding({.top = 2})}};
}

View Card(View content, double padding, bool fillHeight) {
    constexpr double radius = 12;
    const View inner = content.padding(padding);
    const View stretched = fillHeight ? inner.fill(Align::topLeading) : inner.fillWidth(Align::topLeading);
    // Rows that reach the edge must not paint over the corners.
    return (padding < radius / 3 ? stretched.clipped(radius) : stretched)
        .background(Colors::control, radius)
        .border(Colors::primary.opacity(0.08), radius);
}

View FloatingPanel(View content, double radius) {
    return content.background(Colors::raised, radius).border(Colors::primary.opacity(0.12), radius).shadow(radius);
}

View BottomBar(View content) {
    return Column{.spacing = 0, .items = {Divider(), content.padding(24, 12).fillWidth()}}.background(Colors::bar);
}

View EmptyState(LiveText symbol, LiveText title, LiveText message) {
    const Column content{.spacing = 6,
                         .align = Align::center,
                         .items = {
                             Symbol(std::move(symbol), 40).tertiary().padding({.bottom = 8}),
                             Text(std::move(title)).font(Fonts::title2).semibold().lineLimit(2),
                             Text(std::move(message)).secondary(),
                         }};
    return content.textAlign(Align::center).maxWidth(440, Align::center).padding(24).fill();
}
