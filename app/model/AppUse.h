#pragma once

#include "core/analysis/Ownership.h"
#include "core/cleanup/CleanupItem.h"
#include "core/cleanup/SharedItems.h"
#include "platform/base/Collections.h"
#include "platform/system/RunningApps.h"

#include <span>

/// What some cleanup items lay claim to, for telling which running apps they belong to.
struct AppUse {
    StringSet ids;   ///< The bundle identifiers of the apps that own the items.
    StringSet paths; ///< What will be moved to the Trash.

    static AppUse of(std::span<const CleanupItem> items, const Ownership& ownership);
    static AppUse of(const SharedItems& items, const Ownership& ownership);

    /// Whether the app owns one of the items, lies inside an app that does, or would itself be moved.
    /// For the main thread.
    bool isUsedBy(const RunningApplication& app) const;
};

/// The bundle identifier of the outermost app that a path lies inside. For the main thread.
std::optional<std::string> outerAppID(std::string_view path);
