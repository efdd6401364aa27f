#pragma once

#include "platform/ui/nodes/Node.h"

namespace ui {

/// A panel above a window's content that keeps all input to itself. Its content is made when its turn has come.
class Layer final : public Node {
public:
    enum class Style { sheet, dialog, popover };

    /// `cancel` runs when the user asks to close it.
    Layer(Style style, Builder content, Action cancel, std::weak_ptr<Node> anchor = {});

    Style style() const { return style_; }
    Node& panel() const { return *children().front(); }
    /// Sheets queue behind sheets and dialogs, and dialogs behind dialogs.
    bool waitsFor(const Layer& open) const;
    void cancel();

    bool key(const std::string& key) override;
    Kind kind() const override { return Kind::dialog; }

private:
    void mounted() override;
    Span measureWidths() override { return Span::growing(); }
    Span measureHeights(double) override { return Span::growing(); }
    void arrange() override;
    void afterLayout() override;
    void paint(QPainter& painter) override;
    bool isSolid() const override { return true; }
    bool press(const PointerEvent& event) override;

    Style style_;
    Builder content_;
    Action cancel_;
    std::weak_ptr<Node> anchor_;
};

/// Shows a layer for as long as `shown` is true and the owner is in a window.
void presentWhile(Node& owner, Layer::Style style, Bound<bool> shown, Builder content);

/// Shows a dialog whenever `shown` turns true, and takes it away when it turns false.
void presentDialogWhile(Node& owner, Bound<bool> shown, std::function<Dialog()> dialog);

} // namespace ui
