#include "app/components/Notice.h"

#include "platform/ui/Ui.h"

using namespace ui;

View NoticeRow(LiveText symbol, Color color, LiveText text, View trailing) {
    return NoticePanel(std::move(symbol), color, Text(std::move(text)).callout(), std::move(trailing));
}

View NoticePanel(LiveText symbol, Color color, View content, View trailing, double tint) {
    return Row{.spacing = 10, .items = {Symbol(std::move(symbol)).color(color), content, Spacer(), trailing}}
        .padding(12)
        .background(color.opacity(tint), 10);
}
