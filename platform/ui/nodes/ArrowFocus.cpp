#include "platform/ui/ArrowFocus.h"

#include "platform/ui/nodes/Host.h"

namespace ui {

View ArrowFocus(View content) {
    Node* within = content.node().get();
    const auto move = [within](bool forward) {
        return [within, forward] {
            if (Host* host = within->host()) host->moveFocus(forward, *within);
        };
    };
    return content.onKey("Down", move(true)).onKey("Up", move(false));
}

} // namespace ui
