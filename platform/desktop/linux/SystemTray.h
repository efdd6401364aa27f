#pragma once

#include "platform/desktop/Tray.h"

/// The panel's tray, whichever of the two protocols it speaks.
class SystemTray final : public Tray {
public:
    bool isAvailable() const override;
    std::unique_ptr<TrayItem> add(std::function<void()> onClick, const std::vector<Command>& menu) override;
};
