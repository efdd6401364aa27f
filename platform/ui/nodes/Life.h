#pragma once

#include "platform/ui/View.h"

// What happens when a view comes and goes.
namespace ui::Life {

/// The action runs once the view is in a window, before it is first painted.
View onAppear(View view, Action action);
/// The action runs when a view that was in a window is destroyed.
View onDisappear(View view, Action action);

/// An action that starts the prepared work in the background and abandons the work it started before.
/// Destroying it abandons the work too.
Action restartable(std::function<BackgroundWork()> prepare);

} // namespace ui::Life
