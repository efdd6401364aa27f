#pragma once

#include "platform/ui/nodes/Node.h"

namespace ui {

inline constexpr double controlRadius = 6;
inline constexpr Color controlOutline = Colors::primary.opacity(0.15);

/// Something that is pressed, by a click or with Space. It swallows clicks also while disabled, and then looks faded.
class Control : public Node {
public:
    explicit Control(Action action) : action_(std::move(action)) {}

    void activate() override;

protected:
    bool isHovered() const { return isHovered_ && isEnabled(); }
    bool isPressed() const { return isHeld_ && isHovered(); }
    Color tint() const { return inherited(&Traits::tint, Colors::accent); }
    ControlSize controlSize() const { return inherited(&Traits::controlSize, ControlSize::regular); }
    /// The height of a bordered control of its size.
    double controlHeight() const;

    /// Paints what lies under the children.
    virtual void paintFace(QPainter&) {}
    virtual double disabledOpacity() const { return 0.4; }

    Kind kind() const override { return Kind::button; }
    bool key(const std::string& key) override;
    bool isFocusable() const override { return true; }
    void mounted() override;

private:
    bool isEmpty() const override { return false; }
    bool isSolid() const override { return true; }
    bool press(const PointerEvent& event) override;
    void release(const PointerEvent& event) override;
    void hover(std::optional<Point> point) override;
    void paintChildren(QPainter& painter, Rect dirty) override;

    Action action_;
    bool isHovered_ = false;
    bool isHeld_ = false;
};

} // namespace ui
