#pragma once

#include "app/model/AppearanceChoice.h"

/// The running application, as the model reaches it. Left as it is, it stands for one without windows.
class AppHost {
public:
    virtual ~AppHost() = default;

    virtual void applyAppearance(AppearanceChoice) {}
    /// Shows the menu-bar item, or closes its popover and removes it.
    virtual void updateStatusItem(bool /*enabled*/) {}
    /// Whether the desktop has a place for the menu-bar item right now.
    virtual bool canShowStatusItem() const { return true; }
    /// Makes every file icon load again. In sample mode no icon may come from the disk.
    virtual void resetIconCache(bool /*sampleMode*/) {}
    /// Goes on with a quit that was put off by `terminateWhenIdle`.
    virtual void continueTerminating() {}
};
