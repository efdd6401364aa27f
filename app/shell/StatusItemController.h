#pragma once

#include "platform/base/Observed.h"
#include "platform/base/Scheduler.h"
#include "platform/desktop/Tray.h"

class AppModel;

/// The menu-bar item: a memory chip that turns red while a program is over its limit, and opens a summary of memory
/// when clicked. It must go before the model and the tray.
class StatusItemController {
public:
    static constexpr const char* popoverID = "menuBar";

    StatusItemController(AppModel* model, Tray& tray, Job quit);
    StatusItemController(const StatusItemController&) = delete;
    ~StatusItemController();

    /// Adds the item, or closes its popover and removes it.
    void update(bool enabled);

private:
    void watchLimits();
    void toggle();
    void closePopover();
    void openMemory();

    AppModel* model_;
    Tray& tray_;
    Job quit_;
    std::unique_ptr<TrayItem> item_;
    Binding watching_;
};
