#include "platform/base/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/nodes/Control.h"
#include "platform/ui/nodes/Host.h"
#include "platform/ui/qt/Paint.h"
#include "platform/ui/qt/Typesetting.h"

#include <QLineEdit>
#include <QPointer>

namespace ui {

namespace {

class Editor final : public QLineEdit {
public:
    Editor(QWidget& parent, Action clicked) : QLineEdit(&parent), clicked_(std::move(clicked)) {
        setFrame(false);
        setFocusPolicy(Qt::ClickFocus);
    }

private:
    void mousePressEvent(QMouseEvent* event) override {
        clicked_();
        QLineEdit::mousePressEvent(event);
    }

    Action clicked_;
};

/// Qt's own editor does the editing. A widget can't lie under a node, so while something covers the field, the
/// editor is hidden and the node paints the text.
class FieldNode final : public Node {
public:
    FieldNode(std::string prompt, Bound<std::string> text) : prompt_(std::move(prompt)), bound_(std::move(text)) {
        follow([this] {
            text_ = bound_.get();
            if (editor_ && editor_->text() != toQt(text_)) editor_->setText(toQt(text_));
            repaint();
        });
        follow([this] {
            isDark();
            if (editor_) applyColors();
        });
    }

    ~FieldNode() override { delete editor_; }

private:
    Kind kind() const override { return Kind::field; }
    std::string text() const override { return prompt_; }
    bool isEmpty() const override { return false; }
    bool isSolid() const override { return true; }
    bool isFocusable() const override { return true; }
    bool takesFocusOnClick() const override { return true; }
    bool showsFocusRing() const override { return false; }
    bool press(const PointerEvent&) override { return true; }
    void activate() override { host()->focus(this, true); }
    bool isPlain() const { return inherited(&Traits::buttonStyle, ButtonStyle::bordered) == ButtonStyle::plain; }
    Span measureWidths() override { return {40, 180, unlimited}; }
    Span measureHeights(double) override { return Span::exactly(isPlain() ? 20 : 26); }
    Rect textArea() const { return isPlain() ? bounds() : Rect{6, 3, frame().width - 12, frame().height - 6}; }

    void mounted() override {
        traits.value = [this] { return text_; };
        host()->callAfterLayouts(*this);
        editor_ = new Editor(host()->surface().widget(), [this] { host()->focus(this, false); });
        editor_->setFont(toQt(font()));
        editor_->setPlaceholderText(toQt(prompt_));
        editor_->setAccessibleName(toQt(Strings::shownText(accessibleName())));
        // The editor is a widget of its own, outside the screen's group, so it says which screen it is on.
        editor_->setAccessibleDescription(toQt(Strings::shownText(screenName())));
        // Setting even an empty text tells a screen reader of it, which would then take the focus as told.
        if (!text_.empty()) editor_->setText(toQt(text_));
        applyColors();
        QObject::connect(editor_, &QLineEdit::textEdited,
                         [this](const QString& text) { bound_.set(text.toStdString()); });
    }

    void unmounting() override {
        if (!editor_) return;
        if (editor_->hasFocus()) host()->surface().widget().setFocus();
        // A key on its way through the editor may be what removed the field.
        QObject::disconnect(editor_, &QLineEdit::textEdited, nullptr, nullptr);
        editor_->hide();
        std::exchange(editor_, nullptr)->deleteLater();
    }

    void applyColors() {
        QPalette palette;
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, toQt(Colors::primary));
        palette.setColor(QPalette::PlaceholderText, toQt(Colors::tertiary));
        editor_->setPalette(palette);
    }

    void afterLayout() override {
        const Rect area = textArea();
        const bool isUncovered = isInside(host()->scope()) && area.intersected(viewport()) == area;
        editor_->setGeometry(toQt(area.moved(frameInWindow().origin())).toRect());
        editor_->setVisible(isUncovered && isEnabled());
        if (host()->focused() == this && !editor_->isHidden()) editor_->setFocus(Qt::OtherFocusReason);
    }

    void focusChanged(bool hasFocus) override {
        // The keyboard selects the text only once the focus has been told, which a screen reader needs first.
        const bool isKeyboard = host()->isFocusVisible();
        if (hasFocus) editor_->setFocus(isKeyboard ? Qt::OtherFocusReason : Qt::MouseFocusReason);
        if (hasFocus && isKeyboard && editor_->hasFocus()) editor_->selectAll();
        invalidate();
    }

    std::string screenName() const {
        for (const Node* node = parent(); node; node = node->parent())
            if (node->kind() == Kind::group) return node->accessibleName();
        return {};
    }

    void paint(QPainter& painter) override {
        if (!isPlain()) {
            const bool hasFocus = host()->focused() == this;
            fillRect(painter, bounds(), Colors::control, controlRadius);
            strokeRect(painter, bounds(), hasFocus ? Colors::accent : controlOutline, controlRadius);
        }
        if (!editor_->isHidden()) return;
        PaintState state(painter);
        state.clip(textArea());
        const Point origin{textArea().x + 2, (frame().height - lineHeight(font())) / 2};
        const Color color = text_.empty() || !isEnabled() ? Colors::tertiary : Colors::primary;
        for (const SetLine& set : typeset(text_.empty() ? prompt_ : text_, font(), textArea().width - 4, 1, Tail))
            set.line.paint(painter, origin, color);
    }

    std::string prompt_;
    Bound<std::string> bound_;
    std::string text_;
    QPointer<QLineEdit> editor_;
};

} // namespace

View TextField(const std::string& prompt, Bound<std::string> text) {
    return makeView<FieldNode>(prompt, std::move(text));
}

} // namespace ui
