#include "platform/base/Strings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/nodes/Host.h"
#include "platform/ui/qt/Paint.h"
#include "platform/ui/qt/Typesetting.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

class TextNode final : public Node {
public:
    explicit TextNode(LiveText text) { bind(std::move(text), text_, &Node::invalidate); }

private:
    Kind kind() const override { return Kind::text; }
    std::string text() const override { return text_; }
    bool isEmpty() const override { return false; }
    int lineLimit() const { return inherited(&Traits::lineLimit, 0); }
    double linePitch() const { return lineHeight(font_) + (font_.size <= 13 ? 1 : 0); }
    std::optional<double> firstBaseline() const override { return ascent(font_); }

    Span measureWidths() override {
        font_ = font();
        if (shownFrom_ != text_) {
            shownFrom_ = text_;
            shown_ = Strings::shownText(text_, &origins_);
            anchor_ = caret_ = 0;
        }
        const double natural = naturalWidth(shown_, font_, lineLimit());
        return {std::min(natural, lineLimit() == 1 ? 24.0 : 48.0), natural, natural};
    }

    std::vector<SetLine> linesFor(double width) {
        widths();
        return typeset(shown_, font_, width, lineLimit(), inherited(&Traits::elide, Tail));
    }

    Span measureHeights(double width) override {
        const std::size_t count = lineLimit() == 1 ? 1 : linesFor(width).size();
        widths();
        return Span::exactly(lineHeight(font_) + linePitch() * static_cast<double>(count - 1));
    }

    void arrange() override {
        lines_ = linesFor(frame().width);
        align_ = inherited(&Traits::textAlign, Align::leading);
    }

    Point originOf(std::size_t index) const {
        const double x = aligned({lines_[index].line.width(), 0}, bounds(), align_).x;
        return {std::max(0.0, x), linePitch() * static_cast<double>(index)};
    }

    void paintChildren(QPainter& painter, Rect dirty) override {
        const Color color = foreground();
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const Point origin = originOf(i);
            if (origin.y > dirty.bottom() || origin.y + linePitch() < dirty.y) continue;
            if (anchor_ != caret_) paintSelection(painter, lines_[i], origin);
            lines_[i].line.paint(painter, origin, color);
        }
    }

    // Selecting.

    bool isSelectable() const { return inherited(&Traits::selectable, false); }
    bool isSolid() const override { return isSelectable() || Node::isSolid(); }
    bool takesFocusOnClick() const override { return isSelectable(); }
    bool showsFocusRing() const override { return false; }

    void paintSelection(QPainter& painter, const SetLine& set, Point origin) const {
        const auto x = [&](std::size_t offset) { return set.line.positionOf(offset - std::min(offset, set.start)); };
        const double from = x(std::min(anchor_, caret_));
        const double to = x(std::max(anchor_, caret_));
        fillRect(painter, {origin.x + from, origin.y, to - from, linePitch()}, Colors::accent.opacity(0.3));
    }

    std::size_t offsetAt(Point point) const {
        if (point.y < 0 || lines_.empty()) return 0;
        const auto index = static_cast<std::size_t>(point.y / linePitch());
        if (index >= lines_.size()) return shown_.size();
        return std::min(shown_.size(), lines_[index].start + lines_[index].line.offsetAt(point.x - originOf(index).x));
    }

    void select(std::size_t anchor, std::size_t caret) {
        anchor_ = anchor;
        caret_ = caret;
        repaint();
    }

    bool press(const PointerEvent& event) override {
        if (!isSelectable()) return false;
        if (event.clicks > 1)
            select(0, shown_.size());
        else
            select(offsetAt(event.position), offsetAt(event.position));
        return true;
    }

    void drag(const PointerEvent& event) override {
        if (event.clicks == 1) select(anchor_, offsetAt(event.position));
    }

    void focusChanged(bool) override { select(0, 0); }

    /// Copies the selection, or everything, as the text really is: names keep the characters that are shown
    /// written out. A text cut short has no offsets to go by.
    Action copier() const {
        const auto [from, to] = std::minmax(anchor_, caret_);
        const bool isWhole = from == to || (lineLimit() == 1 && lines_.front().line.text() != shown_);
        const std::size_t start = isWhole ? 0 : origins_[from];
        const std::size_t end = isWhole ? text_.size() : origins_[to];
        const std::string real = Strings::withoutIsolates(std::string_view(text_).substr(start, end - start));
        return [&surface = host()->surface(), text = Strings::repairedUtf8(real)] { surface.copyToClipboard(text); };
    }

    bool key(const std::string& key) override {
        if (key == "Ctrl+C") copier()();
        if (key == "Ctrl+A") select(0, shown_.size());
        return key == "Ctrl+C" || key == "Ctrl+A";
    }

    bool openMenu(Point at) override {
        if (isSelectable()) host()->surface().showMenu({{"Copy", copier()}}, at);
        return isSelectable();
    }

    std::string text_;
    std::string shownFrom_;
    std::string shown_;                ///< Valid UTF-8, with invisible format characters written out.
    std::vector<std::size_t> origins_; ///< Where each byte of `shown_` comes from in `text_`.
    Font font_;
    Align align_ = Align::leading;
    std::vector<SetLine> lines_;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
};

class SymbolNode final : public Node {
public:
    SymbolNode(LiveText name, double size) : size_(size) { bind(std::move(name), name_, &Node::repaint); }

private:
    double side() const { return size_ > 0 ? size_ : std::round(font().size * 1.1); }
    bool isEmpty() const override { return false; }
    Span measureWidths() override { return Span::exactly(side()); }
    Span measureHeights(double) override { return Span::exactly(side()); }
    std::optional<double> firstBaseline() const override { return std::round(side() / 2 + font().size * 0.36); }
    void paint(QPainter& painter) override { paintSymbol(painter, bounds(), name_, foreground()); }

    std::string name_;
    double size_;
};

class PictureNode final : public Node {
public:
    explicit PictureNode(Live<Image> image) { bind(std::move(image), image_, &Node::invalidate); }

private:
    bool isEmpty() const override { return !image_; }
    Span measureWidths() override { return {0, image_.pixelSize().width, image_.pixelSize().width}; }

    Span measureHeights(double width) override {
        const double height = image_ ? std::round(width * image_.pixelSize().height / image_.pixelSize().width) : 0;
        return {0, height, height};
    }

    void paint(QPainter& painter) override {
        if (!image_) return;
        const Size size = image_.pixelSize();
        const double scale = std::min(frame().width / size.width, frame().height / size.height);
        paintImage(painter, aligned({size.width * scale, size.height * scale}, bounds(), Align::center), image_);
    }

    Image image_;
};

class BlankNode final : public Node {
    bool isEmpty() const override { return false; }
    Span measureWidths() override { return Span::growing(); }
    Span measureHeights(double) override { return Span::growing(); }
};

} // namespace

View Text(LiveText text) {
    return makeView<TextNode>(std::move(text));
}

View Symbol(LiveText name, double size) {
    return makeView<SymbolNode>(std::move(name), size);
}

View Label(LiveText text, LiveText symbol) {
    return Row{.spacing = 6, .align = Align::baseline, .items = {Symbol(std::move(symbol)), Text(std::move(text))}};
}

View Picture(Live<Image> image) {
    return makeView<PictureNode>(std::move(image));
}

View Rectangle(Live<Color> color, double radius) {
    return makeView<BlankNode>().background(std::move(color), radius);
}

} // namespace ui
