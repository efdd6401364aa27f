#pragma once

#include "platform/ui/Rows.h"
#include "platform/ui/nodes/Node.h"

namespace ui {

/// A column that makes its rows as they come into view, and drops them as they leave it.
class LazyColumnNode : public Node {
public:
    /// Puts something around a row's view.
    using Decorator = std::function<View(View row, const std::string& key)>;

    LazyColumnNode(Rows rows, double spacing, double estimate, Decorator decorate = {});

    const RowSource& source() const { return *source_; }
    std::optional<std::size_t> indexOf(const std::string& key) const;
    /// The row's node, while it exists.
    Node* rowAt(std::size_t index) const;
    double typicalRowHeight() const { return estimate_; }
    /// Scrolls the row into view during the next layout.
    void reveal(std::size_t index);

private:
    struct LiveRow {
        std::size_t index;
        std::string key;
        RowSource::Made made;
    };

    bool isEmpty() const override { return heights_.empty(); }
    int priority() const override { return traits.priority.value_or(0); }
    void mounted() override;
    Span measureWidths() override { return Span::growing(200); }
    Span measureHeights(double width) override;
    void arrange() override;
    void afterLayout() override;

    void reload();
    void fill(Rect visible);
    LiveRow take(std::size_t index);
    void adopt(std::vector<LiveRow> rows);
    double measure(const LiveRow& row, double width);
    double heightAt(std::size_t index) const { return heights_[index] < 0 ? estimate_ : heights_[index]; }
    const std::vector<double>& offsets();

    std::shared_ptr<RowSource> source_;
    double spacing_;
    double estimate_;
    bool isEstimateChecked_ = false;
    Decorator decorate_;
    std::vector<LiveRow> live_;   ///< In order.
    std::vector<float> heights_;  ///< Of every row; negative until it was seen.
    std::vector<double> offsets_; ///< Of every row and of the end; empty when out of date.
    std::optional<std::size_t> wanted_;
};

} // namespace ui
