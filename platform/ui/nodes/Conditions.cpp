#include "platform/ui/Layout.h"
#include "platform/ui/Lists.h"
#include "platform/ui/nodes/Animation.h"
#include "platform/ui/nodes/Stack.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ui {

namespace {

class SwitchNode final : public Group {
public:
    SwitchNode(std::function<bool()> changed, Builder content) {
        follow([this, changed = std::move(changed), content = std::move(content)] {
            if (!changed()) return;
            untracked([&] {
                // The old content says goodbye before the new is made.
                setChildren({});
                append(content().node());
            });
        });
    }
};

class ForEachNode final : public Group {
public:
    explicit ForEachNode(Rows rows) : source_(std::move(rows.source)) {
        follow([this] {
            source_->reload();
            untracked([this] { reconcile(); });
        });
    }

private:
    void reconcile() {
        auto old = std::exchange(rows_, {});
        std::vector<Pointer> children;
        for (std::size_t index = 0; index < source_->count(); ++index) {
            std::string key = source_->key(index);
            auto kept = old.extract(key);
            auto row = kept && kept.mapped().refresh(index) ? std::move(kept.mapped()) : source_->make(index);
            children.push_back(row.view.node());
            rows_.emplace(std::move(key), std::move(row));
        }
        setChildren(std::move(children));
    }

    std::shared_ptr<RowSource> source_;
    std::unordered_multimap<std::string, RowSource::Made> rows_;
};

class RevealNode final : public Node {
public:
    RevealNode(Live<bool> open, Builder content) {
        follow([this, open = std::move(open), content = std::move(content)] {
            isOpen_ = open();
            untracked([&] {
                if (isOpen_ && children().empty()) append(content().node());
                openness_.moveTo(isOpen_ ? 1 : 0, host() != nullptr);
                if (!isOpen_ && openness_.value() == 0) setChildren({});
            });
        });
    }

private:
    /// Long content unfolds only as far as a window could show; the rest follows at the end.
    static constexpr double longestUnfolding = 900;

    bool isUnfolding() const { return openness_.value() < 1; }
    bool clips() const override { return isUnfolding(); }

    Span measureHeights(double width) override {
        const Span full = Node::measureHeights(width);
        if (!isUnfolding()) return full;
        return Span::exactly(std::round(std::min(full.ideal, longestUnfolding) * openness_.value()));
    }

    void arrange() override {
        for (const auto& child : children()) {
            const double width = child->widths().fit(frame().width);
            child->place({0, 0, width, isUnfolding() ? child->heights(width).ideal : frame().height});
        }
    }

    bool isOpen_ = false;
    Animated openness_{[this] {
        if (!isOpen_ && openness_.value() == 0) setChildren({});
        invalidate();
    }};
};

} // namespace

View detail::rebuilding(std::function<bool()> changed, Builder content) {
    return makeView<SwitchNode>(std::move(changed), std::move(content));
}

View If(Live<bool> condition, Builder then, Builder otherwise) {
    return Switch(std::move(condition), [then = std::move(then), otherwise = std::move(otherwise)](bool holds) {
        const Builder& content = holds ? then : otherwise;
        return content ? content() : View();
    });
}

View Reveal(Live<bool> open, Builder content) {
    return makeView<RevealNode>(std::move(open), std::move(content));
}

View ForEach(Rows rows) {
    return makeView<ForEachNode>(std::move(rows));
}

} // namespace ui
