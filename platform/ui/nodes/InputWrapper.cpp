#include "platform/ui/nodes/Host.h"
#include "platform/ui/nodes/Wrappers.h"

namespace ui {

namespace {

class InputNode final : public Node {
public:
    InputNode(const View& view, Wrappers::Handlers handlers) : Node(view), handlers_(std::move(handlers)) {}

private:
    bool isSolid() const override { return handlers_.key.empty() || Node::isSolid(); }
    bool isFocusable() const override { return handlers_.focusable; }
    bool takesFocusOnClick() const override { return handlers_.focusable; }

    /// A double click is a tap and then a double tap, unless only taps are taken: then it is two taps.
    bool press(const PointerEvent& event) override {
        if (event.clicks == 1) return handlers_.tap != nullptr;
        return handlers_.doubleTap || (handlers_.tap && !isWrappedByDoubleTap());
    }

    bool isWrappedByDoubleTap() const {
        for (Node* node = parent(); node && node->children().size() == 1; node = node->parent())
            if (auto* input = dynamic_cast<InputNode*>(node); input && input->handlers_.doubleTap) return true;
        return false;
    }

    void release(const PointerEvent& event) override {
        if (!bounds().contains(event.position) || !isEnabled()) return;
        if (handlers_.doubleTap)
            handlers_.doubleTap();
        else
            handlers_.tap(event.position);
    }

    void hover(std::optional<Point> point) override {
        if (handlers_.pointer && std::exchange(pointer_, point) != point) handlers_.pointer(point);
    }

    bool openMenu(Point at) override {
        if (!handlers_.menu || !isEnabled()) return false;
        host()->surface().showMenu(handlers_.menu(), at);
        return true;
    }

    bool claimsKey(const std::string& key) const override { return key == handlers_.key && handlers_.keyAction; }

    bool key(const std::string& key) override {
        if (key != handlers_.key || !handlers_.keyAction) return false;
        handlers_.keyAction();
        return true;
    }

    Wrappers::Handlers handlers_;
    std::optional<Point> pointer_;
};

class FocusReaderNode final : public Node {
public:
    FocusReaderNode(const View& view, std::function<void(bool)> action) : Node(view), action_(std::move(action)) {}

private:
    void mounted() override { host()->callAfterLayouts(*this); }

    void afterLayout() override {
        const bool isInside = host()->focused() && host()->focused()->isInside(*this);
        if (std::exchange(hadFocus_, isInside) != isInside) action_(isInside);
    }

    std::function<void(bool)> action_;
    bool hadFocus_ = false;
};

} // namespace

View Wrappers::focusReader(const View& view, std::function<void(bool)> action) {
    return makeView<FocusReaderNode>(view, std::move(action));
}

View Wrappers::input(const View& view, Handlers handlers) {
    return makeView<InputNode>(view, std::move(handlers));
}

} // namespace ui
