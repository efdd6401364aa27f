#pragma once

#include "app/monitor/DockTile.h"
#include "platform/desktop/LoginItem.h"
#include "platform/desktop/NotificationCenter.h"

#include <optional>
#include <vector>

/// Answers at once, and keeps what was posted.
struct FakeNotificationCenter : NotificationCenter {
    Permission permission = Permission::allowed;
    Permission answerWhenAsked = Permission::allowed;
    Delivery delivery = Delivery::delivered;
    int timesAsked = 0;
    std::vector<Notification> posted;
    std::function<void()> click;
    /// While this is set, posts wait in `unanswered` for the test to complete them.
    bool holdsPosts = false;
    std::vector<std::function<void(Delivery)>> unanswered;

    void readPermission(std::function<void(Permission)> done) override { done(permission); }

    void requestPermission(std::function<void(Permission)> done) override {
        ++timesAsked;
        done(permission = answerWhenAsked);
    }

    void post(const Notification& notification, std::function<void(Delivery)> done) override {
        posted.push_back(notification);
        if (holdsPosts)
            unanswered.push_back(std::move(done));
        else
            done(delivery);
    }

    void onClick(std::function<void()> handler) override { click = std::move(handler); }
};

struct FakeLoginItem : LoginItem {
    bool enabled = false;
    std::optional<std::string> refusal;

    bool isEnabled() const override { return enabled; }

    std::expected<void, std::string> setEnabled(bool wanted) override {
        if (refusal) return std::unexpected(*refusal);
        enabled = wanted;
        return {};
    }
};

struct FakeDockTile : DockTile {
    std::optional<MemorySnapshot> snapshot;
    std::optional<DockMemoryDisplay> display;

    void update(const std::optional<MemorySnapshot>& reading, DockMemoryDisplay chosen) override {
        snapshot = reading;
        display = chosen;
    }
};
