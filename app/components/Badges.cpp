#include "app/components/Badges.h"

#include "platform/ui/Ui.h"

#include <cmath>

using namespace ui;

namespace {

struct TierLook {
    const char* title;
    Color color;
    const char* help;
};

TierLook lookOf(Tier tier) {
    if (tier == Tier::safe) return {"Safe", Colors::green, "Recreated automatically — safe to remove."};
    if (tier == Tier::review)
        return {"Review", Colors::orange, "Your data or hard to recreate — check before removing."};
    return {"Manual", Colors::secondary, "Remove this with the app or command shown."};
}

Live<Color> faded(const Live<Color>& color, double opacity) {
    if (color.isConstant()) return color().opacity(opacity);
    return [=] { return color().opacity(opacity); };
}

} // namespace

View NoteBadge(LiveText text, Live<Color> color) {
    return Text(std::move(text))
        .caption()
        .medium()
        .elide()
        .color(color)
        .padding(7, 2)
        .background(faded(color, 0.12), unlimited);
}

std::string tierTitle(Tier tier) {
    return lookOf(tier).title;
}

View TierBadge(Live<Tier> tier) {
    return NoteBadge([=] { return lookOf(tier()).title; }, [=] { return lookOf(tier()).color; }).fixedSize().help([=] {
        return lookOf(tier()).help;
    });
}

View IconBubble(LiveText symbol, Live<Color> color, double size) {
    return Symbol(std::move(symbol), 2 * std::round(size / 4))
        .color(color)
        .size(size, size)
        .background(faded(color, 0.15), std::round(size * 0.24));
}

View InfoButton(LiveText text, LiveText about) {
    State<bool> open;
    // Beside others of its kind, a screen reader tells them apart by what they explain.
    const auto name = [about] { return about().empty() ? "What is this?" : "What is this: " + about(); };
    return IconButton("info.circle", "What is this?", [open] { open.set(true); })
        .accessibleName(name)
        .popover(open, [text] { return Scroll(Text(text).callout().selectable().padding(14)).width(320); });
}
