#include "platform/ui/nodes/LazyColumn.h"

#include "platform/ui/Lists.h"
#include "platform/ui/nodes/Host.h"
#include "platform/ui/nodes/ScrollNode.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

/// Rows exist this far beyond the visible part, so that Tab always finds the next one.
constexpr double overscan = 60;
/// After a change, a row is looked for this many places around the rows that were in view.
constexpr std::size_t searchReach = 64;

} // namespace

LazyColumnNode::LazyColumnNode(Rows rows, double spacing, double estimate, Decorator decorate)
    : source_(std::move(rows.source)), spacing_(spacing), estimate_(estimate), decorate_(std::move(decorate)) {
    follow([this] {
        source_->reload();
        untracked([this] { reload(); });
    });
}

void LazyColumnNode::mounted() {
    host()->callAfterLayouts(*this);
}

/// Rows that are gone go at once, before their getters could run again.
void LazyColumnNode::reload() {
    const std::size_t count = source_->count();
    if (heights_.size() != count) offsets_.clear();
    heights_.resize(count, -1);
    std::vector<LiveRow> kept;
    if (!live_.empty()) {
        const std::size_t end = std::min(count, live_.back().index + 1 + searchReach);
        for (std::size_t index = live_.front().index - std::min(live_.front().index, searchReach); index < end;
             ++index) {
            const auto row = std::ranges::find(live_, source_->key(index), &LiveRow::key);
            if (row == live_.end()) continue;
            if (row->made.refresh(index)) kept.push_back({index, row->key, std::move(row->made)});
            live_.erase(row);
        }
    }
    adopt(std::move(kept));
    invalidate();
}

void LazyColumnNode::adopt(std::vector<LiveRow> rows) {
    live_ = std::move(rows);
    std::vector<Pointer> children;
    for (const LiveRow& row : live_)
        children.push_back(row.made.view.node());
    setChildren(std::move(children));
}

const std::vector<double>& LazyColumnNode::offsets() {
    if (offsets_.empty()) {
        offsets_.resize(heights_.size() + 1);
        for (std::size_t i = 0; i < heights_.size(); ++i)
            offsets_[i + 1] = offsets_[i] + heightAt(i) + spacing_;
    }
    return offsets_;
}

double LazyColumnNode::measure(const LiveRow& row, double width) {
    Node& node = *row.made.view.node();
    const double height = node.isEmpty() ? 0 : std::ceil(node.heights(node.widths().fit(width)).ideal);
    if (height != heightAt(row.index)) offsets_.clear();
    heights_[row.index] = static_cast<float>(height);
    return height;
}

Span LazyColumnNode::measureHeights(double width) {
    for (const LiveRow& row : live_)
        measure(row, width);
    return Span::exactly(std::max(0.0, offsets().back() - spacing_));
}

void LazyColumnNode::arrange() {
    for (const LiveRow& row : live_)
        measure(row, frame().width);
    for (const LiveRow& row : live_) {
        Node& node = *row.made.view.node();
        node.place({0, offsets()[row.index], node.widths().fit(frame().width), heightAt(row.index)});
    }
}

void LazyColumnNode::afterLayout() {
    if (wanted_ && *wanted_ < heights_.size()) {
        const auto* scroll = enclosing<ScrollNode>();
        const double before = scroll ? scroll->offset() : 0;
        const std::size_t index = *wanted_;
        scrollIntoView(*this, {0, offsets()[index], frame().width, heightAt(index)});
        if (scroll && scroll->offset() != before) return;
        // Its place is certain only once it has been made.
        if (rowAt(index) || !isShown()) wanted_.reset();
    } else {
        wanted_.reset();
    }
    fill(viewport());
}

void LazyColumnNode::fill(Rect visible) {
    const double top = visible.y - overscan;
    const double bottom = visible.bottom() + overscan;
    if (visible.isEmpty() || heights_.empty() || bottom < 0 || top > offsets().back()) return adopt({});

    const auto after = std::ranges::upper_bound(offsets(), std::max(0.0, top));
    const auto first = std::min(static_cast<std::size_t>(after - offsets().begin() - 1), heights_.size() - 1);
    // The first row that stays must not move on screen when new rows above it turn out higher or lower.
    const auto staying = std::ranges::find_if(live_, [&](const LiveRow& row) { return row.index >= first; });
    const bool hasAnchor = staying != live_.end() && offsets()[staying->index] < bottom;
    const std::size_t anchor = hasAnchor ? staying->index : first;
    const double anchorOffset = offsets()[anchor];
    const double total = offsets().back();

    std::vector<LiveRow> rows;
    double sum = 0;
    double y = anchorOffset;
    for (std::size_t index = first; index < heights_.size() && y < bottom; ++index) {
        rows.push_back(take(index));
        const double height = measure(rows.back(), frame().width);
        sum += height;
        if (index >= anchor) y += height + spacing_;
    }
    if (rows.size() >= 4 && !std::exchange(isEstimateChecked_, true)) {
        estimate_ = std::round(sum / static_cast<double>(rows.size()));
        offsets_.clear();
    }
    adopt(std::move(rows));
    if (offsets().back() != total) invalidate();
    // While the top of the column is in view, new rows push the others down instead.
    if (auto* scroll = enclosing<ScrollNode>(); scroll && visible.y > 0)
        scroll->compensate(offsets()[anchor] - anchorOffset);
}

LazyColumnNode::LiveRow LazyColumnNode::take(std::size_t index) {
    if (const auto row = std::ranges::find(live_, index, &LiveRow::index); row != live_.end()) return *row;
    LiveRow row{index, source_->key(index), source_->make(index)};
    if (decorate_) row.made.view = decorate_(row.made.view, row.key);
    append(row.made.view.node());
    return row;
}

std::optional<std::size_t> LazyColumnNode::indexOf(const std::string& key) const {
    if (const auto row = std::ranges::find(live_, key, &LiveRow::key); row != live_.end()) return row->index;
    for (std::size_t index = 0; index < source_->count(); ++index)
        if (source_->key(index) == key) return index;
    return std::nullopt;
}

Node* LazyColumnNode::rowAt(std::size_t index) const {
    const auto row = std::ranges::find(live_, index, &LiveRow::index);
    return row == live_.end() ? nullptr : row->made.view.node().get();
}

void LazyColumnNode::reveal(std::size_t index) {
    wanted_ = index;
    invalidate();
}

View LazyColumn(Rows rows, double spacing, double estimatedRowHeight) {
    return makeView<LazyColumnNode>(std::move(rows), spacing, estimatedRowHeight);
}

} // namespace ui
