#include "platform/base/Strings.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Lists.h"
#include "platform/ui/nodes/Host.h"
#include "platform/ui/nodes/LazyColumn.h"
#include "platform/ui/qt/Paint.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

class ListNode final : public Node {
public:
    explicit ListNode(const List& list);

    bool isSelected(const std::string& key) const { return selection_.contains(key); }
    bool isCurrent(const std::string& key) const { return key == current_ && isSelected(key); }
    bool hasFocus() const { return host()->focused() == this; }
    void click(const std::string& key, const PointerEvent& event);
    void activateRow(const std::string& key) const;
    bool openMenuFor(const std::string& key, Point at);

private:
    Kind kind() const override { return Kind::list; }
    std::string text() const override { return list_.name; }
    bool isFocusable() const override { return true; }
    bool takesFocusOnClick() const override { return true; }
    bool showsFocusRing() const override { return false; }
    Node* accessibleFocus() override;
    bool key(const std::string& key) override;
    void paintOver(QPainter& painter) override;

    void selectionChanged(Keys selection);
    void select(Keys selection);
    Keys range(std::size_t from, std::size_t to) const;
    void moveTo(std::size_t index, bool extending);
    bool moveFor(const std::string& key);
    bool openMenuForCurrent();

    List list_;
    LazyColumnNode* column_ = nullptr;
    Keys selection_;
    std::string current_; ///< Where the arrows start.
    std::string anchor_;  ///< Where a range starts.
};

/// What a row shows, in one line: its texts, its named images and the state of its check boxes.
std::string rowText(const Node& row) {
    std::vector<std::string> parts;
    std::vector<std::string> states;
    for (const auto& child : row.children())
        child->walk([&](Node& node) {
            const Kind kind = node.kind();
            if (std::string part = kind == Kind::text || kind == Kind::image ? node.accessibleName() : "";
                !part.empty())
                parts.push_back(std::move(part));
            if (kind == Kind::checkBox) {
                const std::optional<bool> checked = node.isChecked();
                states.emplace_back(!checked ? "partially checked" : *checked ? "checked" : "not checked");
            }
            return kind == Kind::none || kind == Kind::group;
        });
    // The state last, as a check box says it after its name.
    parts.insert(parts.end(), states.begin(), states.end());
    return Strings::joined(parts, ", ");
}

class RowNode final : public Node {
public:
    RowNode(ListNode& list, const View& row, std::string key)
        : Node(row.fillWidth()), list_(list), key_(std::move(key)) {}

private:
    Kind kind() const override { return Kind::row; }
    std::string text() const override { return rowText(*this); }
    std::optional<bool> isChecked() const override { return list_.isSelected(key_); }
    bool isSolid() const override { return true; }
    bool letsTabInside() const override { return list_.isCurrent(key_); }
    bool openMenu(Point at) override { return list_.openMenuFor(key_, at); }
    void activate() override { list_.activateRow(key_); }

    bool press(const PointerEvent& event) override {
        if (event.clicks > 1 && list_.isSelected(key_) && !event.control)
            activate();
        else
            list_.click(key_, event);
        return true;
    }

    void hover(std::optional<Point> point) override {
        if (std::exchange(isHovered_, point.has_value()) != point.has_value()) repaint();
    }

    void paint(QPainter& painter) override {
        if (list_.isSelected(key_))
            fillRect(painter, bounds(), Colors::accent.opacity(list_.hasFocus() ? 0.2 : 0.13));
        else if (isHovered_)
            fillRect(painter, bounds(), Colors::primary.opacity(0.04));
    }

    ListNode& list_;
    std::string key_;
    bool isHovered_ = false;
};

ListNode::ListNode(const List& list) : list_(list) {
    auto column = std::make_shared<LazyColumnNode>(
        list.rows, 0, list.estimatedRowHeight,
        [this](const View& row, const std::string& key) { return makeView<RowNode>(*this, row, key); });
    column_ = column.get();
    append(Scroll(View(column)).node());
    follow([this] { selectionChanged(list_.selection.get()); });
}

void ListNode::selectionChanged(Keys selection) {
    if (selection == selection_) return;
    selection_ = std::move(selection);
    repaint();
    if (selection_.empty() || isSelected(current_)) return;
    current_ = anchor_ = *selection_.begin();
    if (const auto index = column_->indexOf(current_)) column_->reveal(*index);
}

void ListNode::select(Keys selection) {
    selection_ = selection;
    repaint();
    list_.selection.set(std::move(selection));
}

Keys ListNode::range(std::size_t from, std::size_t to) const {
    Keys keys;
    for (std::size_t index = std::min(from, to); index <= std::max(from, to); ++index)
        keys.insert(column_->source().key(index));
    return keys;
}

void ListNode::moveTo(std::size_t index, bool extending) {
    current_ = column_->source().key(index);
    const auto anchor = extending ? column_->indexOf(anchor_) : std::nullopt;
    if (!anchor) anchor_ = current_;
    select(range(anchor.value_or(index), index));
}

void ListNode::click(const std::string& key, const PointerEvent& event) {
    if (!event.control) return moveTo(*column_->indexOf(key), event.shift);
    Keys selection = selection_;
    if (!selection.erase(key)) selection.insert(key);
    current_ = anchor_ = key;
    select(std::move(selection));
}

void ListNode::activateRow(const std::string& key) const {
    if (list_.onActivate) list_.onActivate(std::string(key));
}

bool ListNode::openMenuFor(const std::string& key, Point at) {
    if (!list_.menu) return false;
    host()->focus(this, false);
    if (!isSelected(key)) click(key, {});
    host()->surface().showMenu(list_.menu(selection_), at);
    return true;
}

bool ListNode::openMenuForCurrent() {
    const auto index = isSelected(current_) ? column_->indexOf(current_) : std::nullopt;
    const Node* row = index ? column_->rowAt(*index) : nullptr;
    return row && openMenuFor(current_, row->frameInWindow().center());
}

bool ListNode::moveFor(const std::string& key) {
    const bool extending = key.starts_with("Shift+");
    const auto count = static_cast<double>(column_->source().count());
    const double page = std::max(1.0, std::floor(frame().height / column_->typicalRowHeight()) - 1);
    const std::pair<const char*, double> steps[] = {{"Up", -1},         {"Down", 1},      {"PageUp", -page},
                                                    {"PageDown", page}, {"Home", -count}, {"End", count}};
    for (const auto& [name, step] : steps) {
        if (key.substr(extending ? 6 : 0) != name || count == 0) continue;
        const auto current = isSelected(current_) ? column_->indexOf(current_) : std::nullopt;
        const auto index =
            static_cast<std::size_t>(std::clamp((current ? static_cast<double>(*current) : -1) + step, 0.0, count - 1));
        moveTo(index, extending);
        column_->reveal(index);
        return true;
    }
    return false;
}

Node* ListNode::accessibleFocus() {
    const auto index = isSelected(current_) ? column_->indexOf(current_) : std::nullopt;
    if (!index) return this;
    return column_->rowAt(*index);
}

bool ListNode::key(const std::string& key) {
    if (moveFor(key)) {
        host()->focus(this, host()->isFocusVisible());
        return true;
    }
    if (key == "Menu") return openMenuForCurrent();
    const std::size_t count = column_->source().count();
    if (key == "Ctrl+A" && count > 0)
        select(range(0, count - 1));
    else if (key == "Space" && list_.onSpace && !selection_.empty())
        list_.onSpace(Keys(selection_));
    else if (key == "Return" && isSelected(current_) && column_->indexOf(current_))
        activateRow(current_);
    else
        return false;
    return true;
}

void ListNode::paintOver(QPainter& painter) {
    if (hasFocus() && host()->isFocusVisible()) strokeRect(painter, bounds(), Colors::accent.opacity(0.55), 6, 2);
}

} // namespace

List::operator View() const {
    const View list = makeView<ListNode>(*this);
    return autofocus ? list.autofocus() : list;
}

} // namespace ui
