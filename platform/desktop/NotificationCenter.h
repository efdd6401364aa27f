#pragma once

#include <functional>
#include <string>

/// The desktop's notifications. It is used on the main thread only, and no call blocks: each answers through its
/// completion, on the main thread, at once or later.
class NotificationCenter {
public:
    enum class Permission {
        notDetermined, ///< The user has yet to be asked. A desktop that never asks doesn't answer this.
        allowed,
        off,      ///< Refused or switched off.
        noService ///< The desktop session runs no notification service.
    };

    enum class Delivery { delivered, off, noService, failed };

    struct Notification {
        std::string id; ///< A notification takes the place of an earlier one with the same id.
        std::string title;
        std::string body; ///< Plain text, never markup.
        bool operator==(const Notification&) const = default;
    };

    virtual ~NotificationCenter() = default;

    virtual void readPermission(std::function<void(Permission)> done) = 0;
    /// Asks the user. `notDetermined` is the answer when the question could not be put.
    virtual void requestPermission(std::function<void(Permission)> done) = 0;
    /// Shows the notification now, with the default sound, also while the application is in front.
    virtual void post(const Notification& notification, std::function<void(Delivery)> done) = 0;
    /// Sets what happens when the user clicks one of the application's notifications; empty for nothing.
    virtual void onClick(std::function<void()> handler) = 0;
};
