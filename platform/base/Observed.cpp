#include "platform/base/Observed.h"

#include <map>

namespace {

thread_local Observer* runningObserver = nullptr;

} // namespace

Trigger::~Trigger() {
    for (const Link& link : links_)
        link.observer->links_[link.place].trigger = nullptr;
}

void Trigger::track() const {
    Observer* observer = runningObserver;
    if (!observer || (!links_.empty() && links_.back().observer == observer)) return;
    links_.push_back({observer, observer->links_.size()});
    observer->links_.push_back({this, links_.size() - 1});
}

void Trigger::notify() {
    // An observer that is out of date needs no second word, and links itself anew when it runs.
    for (const Link& link : std::exchange(links_, {})) {
        link.observer->links_[link.place].trigger = nullptr;
        link.observer->invalidate();
    }
}

void Observer::forgetTriggers() {
    for (const Link& link : links_) {
        if (!link.trigger) continue;
        auto& theirs = link.trigger->links_;
        const Trigger::Link moved = theirs[link.place] = theirs.back();
        moved.observer->links_[moved.place].place = link.place;
        theirs.pop_back();
    }
    links_.clear();
}

Observer::Scope::Scope(Observer* observer) : outer_(std::exchange(runningObserver, observer)) {}

Observer::Scope::~Scope() {
    runningObserver = outer_;
}

class Binding::State : public Observer, public std::enable_shared_from_this<State> {
public:
    /// What all bindings share. It is never destroyed, since bindings may outlive other static objects.
    struct Queue {
        std::map<std::uint64_t, State*> pending; ///< by age
        std::uint64_t made = 0;
        bool isFlushing = false;
        std::function<void()> requestFlush;
    };
    static Queue& queue() {
        static Queue* const queue = new Queue;
        return *queue;
    }

    explicit State(std::function<void()> body) : body_(std::move(body)) {}

    void run() {
        const auto keptAlive = shared_from_this();
        forgetTriggers();
        const Scope scope(this);
        body_();
    }

    void end() {
        hasEnded_ = true;
        queue().pending.erase(number_);
    }

private:
    void invalidate() override {
        if (hasEnded_) return;
        Queue& all = queue();
        const bool isFirst = all.pending.empty() && !all.isFlushing;
        all.pending.emplace(number_, this);
        if (isFirst && all.requestFlush) all.requestFlush();
    }

    std::function<void()> body_;
    std::uint64_t number_ = ++queue().made;
    bool hasEnded_ = false;
};

Binding::Binding(std::function<void()> body) : state_(std::make_shared<State>(std::move(body))) {
    state_->run();
}

Binding& Binding::operator=(Binding&& other) noexcept {
    const Binding replaced(std::move(*this));
    state_ = std::move(other.state_);
    return *this;
}

Binding::~Binding() {
    if (state_) state_->end();
}

void Binding::flush() {
    State::Queue& queue = State::queue();
    if (std::exchange(queue.isFlushing, true)) return;
    // Bindings that keep waking each other must not freeze the window: the rest waits for the next turn.
    constexpr int mostRuns = 200'000;
    for (int runs = 0; runs < mostRuns && !queue.pending.empty(); ++runs)
        queue.pending.extract(queue.pending.begin()).mapped()->run();
    queue.isFlushing = false;
    if (!queue.pending.empty() && queue.requestFlush) queue.requestFlush();
}

bool Binding::anyPending() {
    return !State::queue().pending.empty();
}

void Binding::setFlushRequest(std::function<void()> request) {
    State::Queue& queue = State::queue();
    queue.requestFlush = std::move(request);
    if (!queue.pending.empty() && queue.requestFlush) queue.requestFlush();
}
