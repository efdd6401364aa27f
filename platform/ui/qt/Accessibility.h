#pragma once

namespace ui {

class Node;

/// Lets screen readers see the nodes of every window.
void installAccessibility();

void announceFocus(Node& node);

} // namespace ui
