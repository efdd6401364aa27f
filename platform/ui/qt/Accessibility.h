#pragma once

namespace ui {

class Node;

/// Lets screen readers see the nodes of every window.
void installAccessibility();

void announceFocus(Node& node);

/// Something in a window changed: screen readers are told what, together with what else changes until then.
void noteChanges();

} // namespace ui
