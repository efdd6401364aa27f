#include "platform/ui/nodes/Life.h"

#include "platform/ui/Application.h"
#include "platform/ui/nodes/Node.h"

namespace ui::Life {

namespace {

struct AtEnd {
    Action action;

    ~AtEnd() {
        if (action) untracked(action);
    }
};

} // namespace

View onAppear(View view, Action action) {
    // Mounting happens in the middle of a change to the tree, so the action waits for its binding's turn.
    State<bool> isMounted;
    view.node()->whenMounted([isMounted] { isMounted.set(true); });
    return view.onChange(isMounted, std::move(action));
}

View onDisappear(View view, Action action) {
    auto end = std::make_shared<AtEnd>();
    return onAppear(view, [end, action] { end->action = action; }).keep(end);
}

Action restartable(std::function<BackgroundWork()> prepare) {
    return [prepare, abandon = std::make_shared<AtEnd>()] {
        if (abandon->action) abandon->action();
        std::stop_source source;
        abandon->action = [source]() mutable { source.request_stop(); };
        const std::stop_token stop = source.get_token();
        runInBackground(
            Application::shared().scheduler(),
            [work = prepare(), stop] { return stop.stop_requested() ? Action() : work(stop); },
            [stop](const Action& finish) {
                // A change that is still due would make this result an old one.
                Binding::flush();
                if (!stop.stop_requested()) finish();
            });
    };
}

} // namespace ui::Life
