#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/nodes/Control.h"
#include "platform/ui/nodes/Toggles.h"
#include "platform/ui/qt/Paint.h"

namespace ui {

namespace {

class SegmentNode final : public Control {
public:
    SegmentNode(LiveText title, Live<bool> chosen, Action choose) : Control(std::move(choose)) {
        bind(std::move(chosen), isChosen_, &Node::repaint);
        append(Text(std::move(title)).elide().padding(11, 0).node());
    }

private:
    Kind kind() const override { return Kind::radioButton; }
    std::optional<bool> isChecked() const override { return isChosen_; }
    std::optional<Color> contentColor() const override { return Colors::primary; }
    Span measureHeights(double) override { return Span::exactly(controlHeight() - 4); }

    void paintFace(QPainter& painter) override {
        constexpr Color chosenFill = Color::rgb(0xFFFFFF, 0x5A5A5F);
        if (isChosen_) strokeRect(painter, bounds().inset(-1), Colors::black.opacity(0.06), controlRadius);
        fillRect(painter, bounds(), isChosen_ ? chosenFill : Colors::primary.opacity(isHovered() ? 0.05 : 0), 5);
    }

    bool isChosen_ = false;
};

View popUp(const std::string& name, const std::vector<LiveText>& titles, const Bound<int>& index) {
    const auto title = [titles, index] {
        const int chosen = index.get();
        return chosen < 0 ? std::string() : titles[static_cast<std::size_t>(chosen)]();
    };
    const auto items = [titles, index] {
        std::vector<MenuItem> items;
        for (int i = 0; const LiveText& title : titles) {
            items.push_back({.title = title(), .action = [index, i] { index.set(i); }, .checked = i == index.get()});
            ++i;
        }
        return items;
    };
    // A screen reader says a button's description, and not its value.
    return MenuButton(title, items).accessibleName(name).accessibleValue(title).accessibleHint(title);
}

} // namespace

View detail::picker(PickerStyle style, const std::string& name, std::vector<LiveText> titles, Bound<int> index) {
    if (style == PickerStyle::popUp) return popUp(name, titles, index);
    std::vector<View> options;
    for (int i = 0; const LiveText& title : titles) {
        const auto chosen = [index, i] { return index.get() == i; };
        const auto choose = [index, i] { index.set(i); };
        const View option = style == PickerStyle::radio ? RadioButton(title, chosen, choose)
                                                        : makeView<SegmentNode>(title, chosen, choose);
        options.push_back(option.accessibleHint(name));
        ++i;
    }
    if (style == PickerStyle::radio) return Column{.spacing = 7, .items = options};
    return Row{.spacing = 2, .items = options}.padding(2).background(Colors::primary.opacity(0.08), 7).fixedSize();
}

} // namespace ui
