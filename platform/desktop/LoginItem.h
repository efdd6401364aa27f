#pragma once

#include <expected>
#include <string>

/// Whether the desktop opens this application when the user logs in.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    /// Asks the system each time, since the user can change it there too.
    virtual bool isEnabled() const = 0;
    /// On failure nothing has changed, and the error describes why.
    virtual std::expected<void, std::string> setEnabled(bool enabled) = 0;
};
