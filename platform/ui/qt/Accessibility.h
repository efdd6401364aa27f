#pragma once

#include <string>

namespace ui {

class Host;

class Node;

/// Lets screen readers see the nodes of every window.
void installAccessibility();

/// The node got the focus; a screen reader is told of the element it shows as focused, at once or once it is made.
void announceFocus(Node& node);

/// The window got the keyboard back: the element that has its focus is told again, after the window itself.
void retellFocus(Host& host);

/// Says the text to a screen reader where the focus is in the node's window, as the focused element's description
/// until the focus leaves it.
void announce(Node& node, const std::string& text);

/// Whether a screen reader listens. Observed, so that what only a screen reader needs is worked out only then.
bool isScreenReaderOn();

/// Something in a window changed: screen readers are told what, together with what else changes until then.
void noteChanges();

} // namespace ui
