#pragma once

#include "platform/desktop/LoginItem.h"

/// The login item as an entry in the user's autostart folder.
class AutostartEntry final : public LoginItem {
public:
    /// `program` is the absolute path of the executable to start.
    explicit AutostartEntry(std::string program) : program_(std::move(program)) {}

    /// False also for an entry that the desktop's settings switched off, or whose program is gone.
    bool isEnabled() const override;
    std::expected<void, std::string> setEnabled(bool enabled) override;

private:
    std::string program_;
};
